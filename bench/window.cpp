// The start-up floors, with no hook of their own (vorrin-bench preloads the first-paint one):
//   --bare     a bare window of the editor's client size, 791 x 505
//   --button   the text floor: the same window showing one push button, so fonts are loaded

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    const bool button = argc == 2 && std::strcmp(argv[1], "--button") == 0;
    if (argc != 2 || (!button && std::strcmp(argv[1], "--bare") != 0)) {
        std::fputs("usage: vorrin-bench-window --bare | --button\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QWidget window;
    window.resize(791, 505);
    if (button)
        new QPushButton(QStringLiteral("OK"), &window);
    window.show();
    return app.exec();
}
