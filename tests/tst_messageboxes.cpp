// The real message boxes behind the editor's questions and messages: titles, icons,
// default buttons, and what Enter and Escape answer.

#include "qtdesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace vorrin;

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButtons buttons;
};

// Once the box is up, notes what it shows and presses `key` in it.
static void answerNextBox(SeenBox &seen, Qt::Key key)
{
    QTimer::singleShot(0, [&seen, key] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton())
                                                  : QMessageBox::NoButton;
        QTest::keyClick(box, key);
    });
}

class MessageBoxesTest : public QObject
{
    Q_OBJECT
private slots:
    void questions_data()
    {
        QTest::addColumn<bool>("defaultYes");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Enter answers the default Yes")
            << true << int(Message::Icon::Question) << int(Qt::Key_Return) << true;
        QTest::newRow("Enter answers the default No")
            << false << int(Message::Icon::Warning) << int(Qt::Key_Enter) << false;
        QTest::newRow("Escape is never Yes")
            << true << int(Message::Icon::Question) << int(Qt::Key_Escape) << false;
    }
    void questions()
    {
        QFETCH(bool, defaultYes);
        QFETCH(int, icon);
        QFETCH(int, key);
        QFETCH(bool, answer);
        QtDesktop desktop;
        SeenBox seen;
        answerNextBox(seen, Qt::Key(key));
        const bool yes = desktop.ask({QStringLiteral("Vorrin Tarvo"),
                                      QStringLiteral("Are you sure?"), Message::Icon(icon),
                                      defaultYes});
        QCOMPARE(yes, answer);
        QCOMPARE(seen.title, QStringLiteral("Vorrin Tarvo"));
        QCOMPARE(seen.text, QStringLiteral("Are you sure?"));
        QCOMPARE(seen.icon, icon == int(Message::Icon::Question) ? QMessageBox::Question
                                                                 : QMessageBox::Warning);
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(seen.defaultButton, defaultYes ? QMessageBox::Yes : QMessageBox::No);
    }

    void failureBoxHasTheApplicationTitleAndNoIcon()
    {
        QtDesktop desktop;
        SeenBox seen;
        answerNextBox(seen, Qt::Key_Return);
        desktop.tell({QString(), QStringLiteral("2: No such file or directory\r\n\r\nFile not saved."),
                      Message::Icon::None, false});
        QCOMPARE(seen.title, QStringLiteral("vorrin"));
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(seen.text, QStringLiteral("2: No such file or directory\n\nFile not saved."));
    }

    void savedMessageIsInformation()
    {
        QtDesktop desktop;
        SeenBox seen;
        answerNextBox(seen, Qt::Key_Escape);
        desktop.tell({QStringLiteral("Vorrin Tarvo"), QStringLiteral("File saved as a.txt."),
                      Message::Icon::Information, false});
        QCOMPARE(seen.title, QStringLiteral("Vorrin Tarvo"));
        QCOMPARE(seen.icon, QMessageBox::Information);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "tst_messageboxes.moc"
