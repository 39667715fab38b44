// The code word typed into the editor window, and the credits display it starts.

#include "chooser/frmfilename.h"
#include "editorfixture.h"
#include "scripteddesktop.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace vorrin;

namespace {

// One character stands for each special key, so that a whole key sequence can be written as a
// single string, which `press` turns back into key events.
const QChar backspace = u'\b';
const QChar tab = u'\t';
const QChar shiftTab = u'\x19';
const QChar del = u'\x7f';
const QChar enter = u'\r';
const QChar escape = u'\x1b';

} // namespace

// Sends key events to the editor window and reads the outcome in two places: `tmrEE`, which runs
// once the word has been recognised, and `typedKeys`, the keys kept towards the next match. Each
// test builds its own window over a scripted desktop, so no typed keys carry over from one to the
// next. The credits are stepped by calling `creditsTick` directly, not by waiting for the timer.
class CodeWordTest : public QObject
{
    Q_OBJECT

    // Types into the window, to whatever control has the focus, as the keyboard would: the
    // control characters stand for the keys named above, with the texts X11 gives them.
    static void type(Form1 &form, const QString &keys)
    {
        for (QChar key : keys)
            press(form, key);
    }

    static void press(Form1 &form, QChar key)
    {
        // Qt hands events sent to the native window on to the widget with the focus, the path real
        // keys take. The handle exists only after the form has been shown, so show the form before
        // typing.
        QWindow *window = form.windowHandle();
        if (key == backspace)
            QTest::keyClick(window, Qt::Key_Backspace);
        else if (key == tab)
            QTest::keyClick(window, Qt::Key_Tab);
        else if (key == shiftTab)
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_Backtab, QString(),
                                Qt::ShiftModifier);
        else if (key == del)
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_Delete, QString(del), Qt::NoModifier);
        else if (key == enter)
            QTest::keyClick(window, Qt::Key_Return);
        else if (key == escape)
            QTest::keyClick(window, Qt::Key_Escape);
        else if (key.unicode() < 0x80)
            QTest::keyClick(window, key.toLatin1());
        else // a letter from another keyboard layout
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(key),
                                Qt::NoModifier);
    }

private slots:
    void codeWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("starts");
        QTest::newRow("capitals") << "KRAXL" << true;
        QTest::newRow("lower case") << "kraxl" << true;
        QTest::newRow("mixed case after other keys") << "hello kRaXl" << true;
        // The five letters must stand side by side; the "w" between A and X breaks the word for
        // good.
        QTest::newRow("a character between letters") << "KRAwXL" << false;
        // Backspace takes nothing back: the text ends in X, X, backspace, L, where a corrected
        // line would have read KRAXL.
        QTest::newRow("Backspace counts as a character") << "KRAXX\bL" << false;
        QTest::newRow("incomplete") << "KRAX" << false;
        QTest::newRow("Tab types nothing") << QStringLiteral("kra%1xl").arg(tab) << true;
        QTest::newRow("Shift+Tab types nothing") << QStringLiteral("k%1raxl").arg(shiftTab) << true;
        QTest::newRow("Delete types nothing") << QStringLiteral("kra%1xl").arg(del) << true;
        QTest::newRow("Enter is a character") << QStringLiteral("kra%1xl").arg(enter) << false;
        QTest::newRow("Escape is a character") << QStringLiteral("krax%1l").arg(escape) << false;
        // 9 characters repeated 200 times put 1800 keys of near misses before the word; none of
        // them may start the display or spoil the match that follows.
        QTest::newRow("a long session, then the word")
            << QString(QStringLiteral("kraxkrak ")).repeated(200) + QStringLiteral("kraxl") << true;
        // The starts K, KR, KRA and KRAX come one after another before the whole word. The K that
        // breaks one attempt must count as the first letter of the next, so dropping all keys at a
        // mismatch would fail here.
        QTest::newRow("the word's start repeated") << "KKRKRAKRAXKRAXL" << true;
    }
    void codeWord()
    {
        QFETCH(QString, typed);
        QFETCH(bool, starts);
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        type(form, typed);
        // The timer is read only after the last key, so in a row that starts the display the final
        // letter has just completed the word.
        QCOMPARE(form.tmrEE->isActive(), starts);
        // A match uses up its keys: the next one needs the whole word again.
        if (starts)
            QVERIFY(form.state().typedKeys.isEmpty());
    }

    void focusedButtonStillPassesKeysOn()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        form.show();
        // Exposed is not enough here: a widget gets the keyboard focus only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.cmdLoad->setFocus();
        type(form, QStringLiteral("kraxl"));
        QVERIFY(form.tmrEE->isActive());
        // The focused button still gets every key: Space presses it.
        int clicks = 0;
        // Takes away whatever the form attached to the button, so that Space only counts a click
        // and does not run Load. This must come before the test's own `connect`, which it would
        // otherwise remove too.
        QObject::disconnect(form.cmdLoad, nullptr, nullptr, nullptr);
        connect(form.cmdLoad, &QPushButton::clicked, this, [&] { ++clicks; });
        QTest::keyClick(form.windowHandle(), Qt::Key_Space);
        QCOMPARE(clicks, 1);
    }

    // Enter and the keypad's Enter press the focused button as Space does, wherever Tab has
    // taken the focus from "Save". The window sees the key first: it still breaks the word.
    void enterPressesTheFocusedButton_data()
    {
        // `tabs` is the number of Tab presses from "Save", where the focus starts. Five buttons
        // can take the focus while Undo Fill is disabled, so the fifth Tab is back at the first.
        QTest::addColumn<int>("tabs");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("keypad");
        QTest::newRow("Return on Save") << 0 << "Savemap" << false;
        QTest::newRow("keypad Enter on Save") << 0 << "Savemap" << true;
        QTest::newRow("Return on Load") << 1 << "cmdLoad" << false;
        QTest::newRow("keypad Enter on Clear") << 2 << "cmdclear" << true;
        QTest::newRow("Return on Fill Blanks") << 3 << "cmdFillBlanks" << false;
        // Undo Fill is disabled, so Tab passes it by.
        QTest::newRow("keypad Enter on Test Level") << 4 << "cmdtestlevel" << true;
        QTest::newRow("Return on Save, round the order") << 5 << "Savemap" << false;
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(int, tabs);
        QFETCH(QString, button);
        QFETCH(bool, keypad);
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        type(form, QString(tabs, tab));
        QWidget *focused = QApplication::focusWidget();
        // Without a focused widget the name is empty and the row fails here, before the spy is
        // given a null button.
        QCOMPARE(focused ? focused->objectName() : QString(), button);
        QSignalSpy clicks(qobject_cast<QPushButton *>(focused), &QPushButton::clicked);

        // Enter falls between "kra" and "xl". Had the window missed it, the keys would join up to
        // the whole word and the timer would run.
        type(form, QStringLiteral("kra"));
        if (keypad)
            QTest::keyClick(form.windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::keyClick(form.windowHandle(), Qt::Key_Return);
        type(form, QStringLiteral("xl"));
        QCOMPARE(clicks.count(), 1);
        QVERIFY2(!form.tmrEE->isActive(), "the window did not see Enter before the button");
        // The broken attempt leaves nothing behind that hinders a fresh one, and the keys still
        // reach the window after the button was pressed.
        type(form, QStringLiteral("kraxl"));
        QVERIFY(form.tmrEE->isActive());
    }

    // Kept short, typedKeys must start the display exactly when the whole text typed since the
    // last match would: a long random session against that unbounded text.
    void typedKeysKeepOnlyWhatCanStillMatch()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Pieces of the word in both cases, the keys that type nothing and those that do, and
        // letters whose capitals are longer than one character (\u00DF: SS, \u1E9A: A and a
        // half ring) or look like the word's letters (\u0131: I, \u212A: the Kelvin sign).
        const QStringList pieces{QStringLiteral("k"),
                                 QStringLiteral("r"),
                                 QStringLiteral("a"),
                                 QStringLiteral("x"),
                                 QStringLiteral("l"),
                                 QStringLiteral("kr"),
                                 QStringLiteral("KRA"),
                                 QStringLiteral("kRaX"),
                                 QStringLiteral("kraxl"),
                                 QStringLiteral("KRAXL"),
                                 QStringLiteral("z1"),
                                 backspace,
                                 tab,
                                 shiftTab,
                                 del,
                                 enter,
                                 escape,
                                 QStringLiteral("\u00DF\u1E9A\u0131\u212A")};
        // The fixed seed gives the same keys in every run, so a failure can be repeated.
        QRandomGenerator random(11);
        QString unbounded;
        int matches = 0;
        for (int i = 0; i < 5000; ++i) {
            for (QChar key : pieces[random.bounded(int(pieces.size()))]) {
                press(form, key);
                // The model of the text leaves out the three keys that type nothing; they are
                // still sent, and must change nothing.
                if (key != tab && key != shiftTab && key != del)
                    unbounded += key;
                // The model searches everything typed since the last match, capitalised as a
                // whole, which is slow but plainly right.
                const bool match = unbounded.toUpper().contains(QStringLiteral("KRAXL"));
                if (match)
                    unbounded.clear();
                QVERIFY2(form.tmrEE->isActive() == match, qPrintable(unbounded));
                // What the form keeps must be the end of the real text, in the case it was typed
                // in, since this comparison heeds case.
                QVERIFY(unbounded.endsWith(form.state().typedKeys));
                // Four characters are enough: the longest unfinished start of the word is KRAX.
                QVERIFY(form.state().typedKeys.size() < 5);
                matches += match;
                // Stopped after each key, so that a running timer at the next check can only come
                // from that key.
                form.tmrEE->stop();
            }
        }
        // Guards against a session that hardly ever matches and so proves little. Two of the 18
        // pieces are the whole word, which alone gives about 5000 / 9, or 555, matches.
        QVERIFY(matches > 100);
    }

    void typingIntoTheChooserDoesNotCount()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        form.show();
        frmFilename chooser(desktop);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        // A QByteArray is walked without the zero that ends a string literal; looping over the
        // literal itself would send that as a sixth key.
        for (char key : QByteArray("kraxl"))
            QTest::keyClick(chooser.windowHandle(), key);
        QVERIFY(form.state().typedKeys.isEmpty());
        QVERIFY(!form.tmrEE->isActive());
    }

    void typedKeysOutliveClear()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        form.show();
        type(form, QStringLiteral("kr"));
        // `click` presses the button without any key event, so only "kr" and "axl" count as typed.
        form.cmdclear->click();
        type(form, QStringLiteral("axl"));
        QVERIFY(form.tmrEE->isActive());
    }

    void ticksDrawTheCreditsUntilClear()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        form.show();
        type(form, QStringLiteral("kraxl"));
        QCOMPARE(rowsOf(form.level()), walledRows()); // nothing until the first tick
        form.creditsTick();
        QVERIFY(form.lblUvo->isVisible());
        int shown = 0;
        for (int cell = 0; cell < cellCount; ++cell) {
            // A tick fills the whole grid with two codes; the picture also depends on which cells
            // are visible, and those are counted apart.
            QVERIFY(form.level().code(cell) == 'M' || form.level().code(cell) == 'W');
            shown += form.level().cell(cell).visible;
        }
        QCOMPARE(shown, 149);
        QVERIFY(!form.state().levelChanged);
        QVERIFY(form.close()); // an unchanged level leaves without a question
        // Closing hid the window, so it is shown again before Clear is tried.
        form.show();

        form.cmdclear->click();
        QVERIFY(!form.tmrEE->isActive());
        QVERIFY(form.lblUvo->isHidden());
        QCOMPARE(rowsOf(form.level()), walledRows());
        // The rows compare codes only, so cells left hidden by the credits have to be looked for
        // separately.
        for (int cell = 0; cell < cellCount; ++cell)
            QVERIFY(form.level().cell(cell).visible);
    }

    void everyRunShowsTheSameSeries()
    {
        ScriptedDesktop desktop;
        QList<QByteArray> first, second;
        // Each run has a form of its own, so the series must start afresh with the form and not go
        // on from the run before.
        for (QList<QByteArray> *run : {&first, &second}) {
            Form1 form(desktop, QString());
            for (int tick = 0; tick < 3; ++tick) {
                form.creditsTick();
                run->append(LevelText(form.level()));
            }
        }
        QCOMPARE(first, second);
        // Without this, a display that never changed would pass the comparison above.
        QVERIFY(first[0] != first[1]);
    }
};

// The tests show widgets, which need the QApplication that this macro creates.
QTEST_MAIN(CodeWordTest)
#include "tst_codeword.moc"
