// The code word typed into the editor window, and the credits display it starts.

#include "editorfixture.h"
#include "frmfilename.h"
#include "scripteddesktop.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace vorrin;

class CodeWordTest : public QObject
{
    Q_OBJECT

    // Types into the window, to whatever control has the focus, as the keyboard would.
    static void type(Form1 &form, const QString &keys)
    {
        for (QChar key : keys) {
            if (key == QLatin1Char('\b'))
                QTest::keyClick(form.windowHandle(), Qt::Key_Backspace);
            else
                QTest::keyClick(form.windowHandle(), key.toLatin1());
        }
    }

private slots:
    void codeWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("starts");
        QTest::newRow("capitals") << "KRAXL" << true;
        QTest::newRow("lower case") << "kraxl" << true;
        QTest::newRow("mixed case after other keys") << "hello kRaXl" << true;
        QTest::newRow("a character between letters") << "KRAwXL" << false;
        QTest::newRow("Backspace counts as a character") << "KRAXX\bL" << false;
        QTest::newRow("incomplete") << "KRAX" << false;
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
        QCOMPARE(form.tmrEE->isActive(), starts);
        QCOMPARE(form.state().typedKeys.isEmpty(), starts);
    }

    void focusedButtonStillPassesKeysOn()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.cmdLoad->setFocus();
        type(form, QStringLiteral("kraxl"));
        QVERIFY(form.tmrEE->isActive());
        // The focused button still gets every key: Space presses it.
        int clicks = 0;
        QObject::disconnect(form.cmdLoad, nullptr, nullptr, nullptr);
        connect(form.cmdLoad, &QPushButton::clicked, this, [&] { ++clicks; });
        QTest::keyClick(form.windowHandle(), Qt::Key_Space);
        QCOMPARE(clicks, 1);
        QCOMPARE(form.state().typedKeys, QStringLiteral(" "));
    }

    void typingIntoTheChooserDoesNotCount()
    {
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        form.show();
        frmFilename chooser;
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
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
            QVERIFY(form.level().code(cell) == 'M' || form.level().code(cell) == 'W');
            shown += form.level().cell(cell).visible;
        }
        QCOMPARE(shown, 149);
        QVERIFY(!form.state().levelChanged);
        QVERIFY(form.close()); // an unchanged level leaves without a question
        form.show();

        form.cmdclear->click();
        QVERIFY(!form.tmrEE->isActive());
        QVERIFY(form.lblUvo->isHidden());
        QCOMPARE(rowsOf(form.level()), walledRows());
        for (int cell = 0; cell < cellCount; ++cell)
            QVERIFY(form.level().cell(cell).visible);
    }

    void everyRunShowsTheSameSeries()
    {
        ScriptedDesktop desktop;
        QList<QByteArray> first, second;
        for (QList<QByteArray> *run : {&first, &second}) {
            Form1 form(desktop, QString());
            for (int tick = 0; tick < 3; ++tick) {
                form.creditsTick();
                run->append(LevelText(form.level()));
            }
        }
        QCOMPARE(first, second);
        QVERIFY(first[0] != first[1]);
    }
};

QTEST_MAIN(CodeWordTest)
#include "tst_codeword.moc"
