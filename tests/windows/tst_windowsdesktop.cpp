// The editor and the chooser on a Windows desktop of their own (the windows platform, under
// Wine on the X server that test.sh starts): where each opens, and the editor at 96 and 144
// dots per inch, where the window grows with the dots, the pictures stay sharp and a click
// lands on the cell under the pointer.

#include "../platformfixture.h"
#include "../scriptedboxes.h"
#include "chooser/frmfilename.h"
#include "editor/layout.h"
#include "model/levelpainter.h"
#include "model/nibart.h"
#include "model/nibtable.h"
#include "windowstest.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QThread>

#include <cmath>

using namespace vorrin;

namespace {

const wchar_t desktopKey[] = L"Control Panel\\Desktop";

// Where the window system puts a plain new window of its own.
QPoint systemPlace()
{
    HWND window = CreateWindowExW(0, L"STATIC", L"placed by the system", WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    RECT frame{};
    GetWindowRect(window, &frame);
    DestroyWindow(window);
    return {frame.left, frame.top};
}

QPoint framePlace(HWND window)
{
    RECT frame{};
    GetWindowRect(window, &frame);
    return {frame.left, frame.top};
}

// The screen's pixels of a window's client area, as the user sees them.
QImage grabClient(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int width = client.right;
    const int height = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    QImage image
        = QImage(static_cast<const uchar *>(bits), width, height, QImage::Format_RGB32).copy();
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return image;
}

// A left click where the user points, in screen pixels.
void click(HWND window, QPointF clientPixel)
{
    POINT at{LONG(std::floor(clientPixel.x())), LONG(std::floor(clientPixel.y()))};
    ClientToScreen(window, &at);
    SetCursorPos(at.x, at.y);
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

// The share of a grabbed picture's pixels that show `picture` scaled without smoothing, and
// whether every pixel has one of the picture's own colours: a smoothed picture mixes them.
struct Likeness {
    double matching = 0;
    bool onlyOwnColours = true;
};

Likeness likeness(const QImage &grab, QPoint origin, const QImage &picture, double scale)
{
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y) | 0xff000000);
    const int size = int(std::floor(picture.width() * scale));
    int matching = 0;
    Likeness result;
    // The outermost pixels may share a colour with the neighbour where a cell's edge falls
    // between two screen pixels.
    for (int y = 1; y < size - 1; ++y) {
        for (int x = 1; x < size - 1; ++x) {
            const QRgb seen = grab.pixel(origin.x() + x, origin.y() + y) | 0xff000000;
            const QRgb expected = picture.pixel(int(x / scale), int(y / scale)) | 0xff000000;
            matching += seen == expected;
            result.onlyOwnColours = result.onlyOwnColours && colours.contains(seen);
        }
    }
    result.matching = double(matching) / double((size - 2) * (size - 2));
    return result;
}

// The editor as the user starts it, on the windows platform, in a process of its own.
class RunningEditor
{
public:
    explicit RunningEditor(const QString &program)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("windows"));
        process.setProcessEnvironment(environment);
        process.start(program, {});
        QDeadlineTimer deadline(30000);
        while (!window && !deadline.hasExpired() && process.state() != QProcess::NotRunning) {
            QThread::msleep(100);
            window = find(DWORD(process.processId()));
        }
    }
    ~RunningEditor()
    {
        process.kill();
        process.waitForFinished(10000);
    }
    RunningEditor(const RunningEditor &) = delete;
    RunningEditor &operator=(const RunningEditor &) = delete;

    HWND window = nullptr;

private:
    static HWND find(DWORD processId)
    {
        struct Search {
            DWORD processId;
            HWND found;
        } search{processId, nullptr};
        EnumWindows(
            [](HWND candidate, LPARAM parameter) -> BOOL {
                auto *search = reinterpret_cast<Search *>(parameter);
                DWORD owner = 0;
                GetWindowThreadProcessId(candidate, &owner);
                wchar_t title[64]{};
                GetWindowTextW(candidate, title, 64);
                if (owner == search->processId && IsWindowVisible(candidate)
                    && QString::fromWCharArray(title) == QLatin1String("Vorrin Tarvo")) {
                    search->found = candidate;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    QProcess process;
};

// The display's dots per inch for the programs started while it lives, as the user sets them.
class DisplayDots
{
public:
    explicit DisplayDots(DWORD dots)
    {
        DWORD size = sizeof old;
        held = RegGetValueW(HKEY_CURRENT_USER, desktopKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr,
                            &old, &size)
            == ERROR_SUCCESS;
        RegSetKeyValueW(HKEY_CURRENT_USER, desktopKey, L"LogPixels", REG_DWORD, &dots, sizeof dots);
    }
    ~DisplayDots()
    {
        if (held)
            RegSetKeyValueW(HKEY_CURRENT_USER, desktopKey, L"LogPixels", REG_DWORD, &old,
                            sizeof old);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, desktopKey, L"LogPixels");
    }
    DisplayDots(const DisplayDots &) = delete;
    DisplayDots &operator=(const DisplayDots &) = delete;

private:
    DWORD old = 0;
    bool held = false;
};

} // namespace

class WindowsDesktopTest : public QObject
{
    Q_OBJECT

    KeptUserSetting kept;
    // Made full while the current folder is still the build's.
    QString editor = QFileInfo(QStringLiteral(VORRIN_TARVO)).absoluteFilePath();

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("windows")
            || GetSystemMetrics(SM_CXSCREEN) <= 0)
            QSKIP("no screen for the windows platform (test.sh starts an X server for Wine)");
    }

    void editorOpensWhereNewWindowsGo()
    {
        RunningEditor running(editor);
        QVERIFY2(running.window, "the editor's window did not appear");
        QCOMPARE(framePlace(running.window), systemPlace());
    }

    void chooserOpensWhereNewWindowsGo()
    {
        ScriptedBoxes<MessageBoxes> boxes;
        frmFilename dialog(boxes);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(framePlace(reinterpret_cast<HWND>(dialog.winId())), systemPlace());
    }

    void editorFollowsTheDisplaysDots_data()
    {
        QTest::addColumn<int>("dots");
        QTest::newRow("96 dots per inch") << 96;
        QTest::newRow("144 dots per inch") << 144;
    }

    void editorFollowsTheDisplaysDots()
    {
        QFETCH(int, dots);
        const double scale = dots / 96.0;
        const DisplayDots display{DWORD(dots)};
        RunningEditor running(editor);
        QVERIFY2(running.window, "the editor's window did not appear");

        RECT client{};
        GetClientRect(running.window, &client);
        QCOMPARE(QSize(client.right, client.bottom),
                 QSize(qRound(layout::clientSize.width() * scale),
                       qRound(layout::clientSize.height() * scale)));

        // The wall from the palette, then the cell at row 5, column 7, pressed a hair inside
        // its bottom right corner: the cells to its right and below stay blank.
        const int wall = nibIndex(wallCode);
        const QRect palette
            = layout::palettePicture(nibTable[wall].paletteColumn, nibTable[wall].paletteRow);
        click(running.window, QPointF(palette.center()) * scale);
        QTest::qWait(300);
        const QPoint cell = layout::Image1.topLeft() + QPoint(7, 5) * cellPixels;
        click(running.window,
              (QPointF(cell) + QPointF(cellPixels - 0.6, cellPixels - 0.6)) * scale);

        // The painted cell shows the wall, pixel for pixel as scaled without smoothing.
        QImage grab;
        Likeness painted;
        QDeadlineTimer deadline(10000);
        do {
            QTest::qWait(200);
            grab = grabClient(running.window);
            painted = likeness(grab, (QPointF(cell) * scale).toPoint(), nibPicture(wall), scale);
        } while (painted.matching < 0.9 && !deadline.hasExpired());
        QVERIFY2(painted.matching >= 0.9,
                 qPrintable(QStringLiteral("the cell matches the wall in %1 of its pixels")
                                .arg(painted.matching)));
        QVERIFY2(painted.onlyOwnColours, "the wall's picture was smoothed");

        for (const QPoint neighbour : {QPoint(8, 5), QPoint(7, 6)}) {
            const QPoint at = layout::Image1.topLeft() + neighbour * cellPixels;
            const Likeness blank
                = likeness(grab, (QPointF(at) * scale).toPoint(), nibPicture(blankNib), scale);
            QVERIFY2(blank.matching >= 0.9, "a click painted the cell beside the one pointed at");
        }
    }
};

int main(int argc, char *argv[])
{
    // The tests' prefix gives every program the offscreen platform; these need the desktop.
    qputenv("QT_QPA_PLATFORM", "windows");
    QApplication app(argc, argv);
    WindowsDesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowsdesktop.moc"
