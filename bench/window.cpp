// The start-up floors, with no hook of their own (vorrin-bench preloads the first-paint one):
//   --bare              a bare window of the editor's client size, 791 x 505
//   --button            the text floor: the same window showing one push button, so fonts are
//                       loaded
//   --buttons [FOLDER]  the window floor: the same window with six push buttons and two labels
//                       in Tahoma, as the editor sets them, the font added from FOLDER (the
//                       installed editor's cached font folder) or from Wine's files

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <cstdio>
#include <cstring>

#include <fontconfig/fontconfig.h>

namespace {

void addTahoma(const char *folder)
{
    if (folder) {
        FcInit();
        FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8 *>(folder));
        return;
    }
    for (const char *file : {"tahoma.ttf", "tahomabd.ttf"})
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/")
                                          + QLatin1String(file));
}

// The editor's buttons' font.
QFont tahoma()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    return font;
}

// Six buttons where the editor has its six, with its texts, and two labels, all in the font
// the editor's buttons use.
void addButtonsAndLabels(QWidget &window)
{
    const struct {
        const char *text;
        QRect place;
    } buttons[] = {
        {"Fill Blanks", {656, 232, 65, 25}}, {"Undo Fill", {720, 232, 65, 25}},
        {"Clear", {656, 272, 129, 25}},      {"Load", {656, 312, 129, 25}},
        {"Save", {656, 352, 129, 25}},       {"Test Level", {656, 392, 129, 25}},
    };
    for (const auto &button : buttons) {
        auto *pushButton = new QPushButton(QLatin1String(button.text), &window);
        pushButton->setGeometry(button.place);
        pushButton->setFont(tahoma());
    }
    auto *title = new QLabel(QStringLiteral("Vorrin Tarvo"), &window);
    title->setGeometry(8, 16, 641, 25);
    title->setFont(tahoma());
    auto *line = new QLabel(QStringLiteral("Level grid"), &window);
    line->setGeometry(8, 48, 641, 25);
    line->setFont(tahoma());
}

} // namespace

int main(int argc, char *argv[])
{
    const bool button = argc == 2 && std::strcmp(argv[1], "--button") == 0;
    const bool buttons = (argc == 2 || argc == 3) && std::strcmp(argv[1], "--buttons") == 0;
    if (!button && !buttons && (argc != 2 || std::strcmp(argv[1], "--bare") != 0)) {
        std::fputs("usage: vorrin-bench-window --bare | --button | --buttons [FONT-FOLDER]\n",
                   stderr);
        return 2;
    }
    const char *fontFolder = buttons && argc == 3 ? argv[2] : nullptr;
    QApplication app(argc, argv);
    if (buttons)
        addTahoma(fontFolder);
    QWidget window;
    window.resize(791, 505);
    if (button)
        new QPushButton(QStringLiteral("OK"), &window);
    if (buttons)
        addButtonsAndLabels(window);
    window.show();
    return app.exec();
}
