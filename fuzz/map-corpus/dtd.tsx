<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE tileset>
<tileset version="1.8" name="reordered" tilewidth="32" tileheight="32" tilecount="16" columns="16">
  <tile id="0"><properties><property name="code" value=" "/></properties></tile>
  <tile id="1"><properties><property name="code" value="M"/></properties></tile>
  <tile id="2"><properties><property name="code" value="V"/></properties></tile>
  <tile id="3"><properties><property name="code" value="T"/></properties></tile>
  <tile id="4"><properties><property name="code" value="G"/></properties></tile>
  <tile id="5"><properties><property name="code" value="Z"/></properties></tile>
  <tile id="6"><properties><property name="code" value="S"/></properties></tile>
  <tile id="7"><properties><property name="code" value="E"/></properties></tile>
  <tile id="8"><properties><property name="code" value="P"/></properties></tile>
  <tile id="9"><properties><property name="code" value="X"/></properties></tile>
  <tile id="10"><properties><property name="code" value="B"/></properties></tile>
  <tile id="11"><properties><property name="code" value="D"/></properties></tile>
  <tile id="12"><properties><property name="code" value="W"/></properties></tile>
  <tile id="13"><properties><property name="code" value="O"/></properties></tile>
  <tile id="14"><properties><property name="code" value="L"/></properties></tile>
  <tile id="15"><properties><property name="code" value="w"/></properties></tile>
</tileset>
