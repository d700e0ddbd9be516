/*
 * Prepares a Qt process for tests and stands between the library's modal runs and a user. Scripted
 * answers wait in a queue; InterceptModal logs each run, takes the front answer and tells its
 * caller whether to show the real dialog. Beeps and help requests land in plain counters, and the
 * event, idle and timer functions do a pass of the loop's work when called. The picture functions
 * read through QtBridge. The state is process-wide and has no lock, and it outlives a single test,
 * so a test that counts from zero first calls ClearModalLog and ResetCounters.
 */
#include "toolkit/win/testseam.h"

#include "toolkit/win/application.h"
#include "toolkit/win/config.h"
#include "toolkit/win/outputdevice.h"
#include "toolkit/win/qtbridge.h"
#include "toolkit/win/timer.h"
#include "toolkit/win/window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Set by InitApplication and not cleared again. While it is on, an empty answer queue means result
// 0 instead of a real dialog.
bool g_testMode = false;
std::deque<ModalAnswer> g_answers;
std::vector<ModalRun> g_modalLog;
uint32_t g_beeps = 0;
uint32_t g_helps = 0;
uint32_t g_lastHelp = 0;

} // namespace

void TestSeam::InitApplication(int& argc, char** argv)
{
    // Qt reads both variables while QApplication starts up, so they have to be in place before it
    // is constructed. A value already in the environment wins.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        // Qt wants a private runtime directory; give it one rather than a warning.
        static std::string runtime =
            QDir::tempPath().toStdString() + "/tabrix-runtime-" + std::to_string(getuid());
        QDir().mkpath(QString::fromStdString(runtime));
        // mkpath also succeeds when an earlier run left the directory behind, so the permissions
        // are set each time.
        QFile::setPermissions(QString::fromStdString(runtime), QFileDevice::ReadOwner |
                                                                   QFileDevice::WriteOwner |
                                                                   QFileDevice::ExeOwner);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    if (!QCoreApplication::instance()) {
        // Takes effect only when called before the constructor; it keeps the desktop's own fonts
        // and colours out of the test results.
        QApplication::setDesktopSettingsAware(false);
        // QApplication keeps a reference to argc and uses argv later, so both must live as long as
        // it does.
        new QApplication(argc, argv);
    }
    // Otherwise a test that closes one window before opening the next could have its event loop
    // ended in between.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QtBridge::ToScreenQFont(Font(String("MS Sans Serif"), Size(0, 12))));
    OutputDevice::SetScreenDPI(96);
    // Static, so the directory lasts until the process exits. A second call replaces it, and the
    // old directory is removed unless it was marked to be kept.
    static std::unique_ptr<QTemporaryDir> settings;
    settings = std::make_unique<QTemporaryDir>();
    // To look at the screenshots and printouts a test wrote, keep them.
    if (std::getenv("TABRIX_KEEP_TEST_FILES"))
        settings->setAutoRemove(false);
    Config::SetDirectory(String(settings->path().toLocal8Bit().constData()));
    g_testMode = true;
}

bool TestSeam::IsTestMode()
{
    return g_testMode;
}

void TestSeam::PushModalAnswer(int16_t result)
{
    ModalAnswer answer;
    answer.result = result;
    g_answers.push_back(answer);
}

void TestSeam::PushModalAnswer(const ModalAnswer& answer)
{
    g_answers.push_back(answer);
}

// Refers to the live log: later runs are added to it and ClearModalLog empties it, so copy
// whatever must last.
const std::vector<ModalRun>& TestSeam::GetModalLog()
{
    return g_modalLog;
}

// Drops unused answers too, so that a leftover from one test cannot answer a dialog of the next.
void TestSeam::ClearModalLog()
{
    g_modalLog.clear();
    g_answers.clear();
}

// Logs before deciding, so runs shown for real are recorded as well. Queued answers are used even
// with test mode off. When this returns false, result has not been touched.
bool TestSeam::InterceptModal(const ModalRun& run, int16_t& result)
{
    g_modalLog.push_back(run);
    if (g_answers.empty()) {
        if (!g_testMode)
            return false;
        result = 0;
        return true;
    }
    // Copied and popped before the action runs, because the action may open a modal run of its
    // own: that one then takes the next answer, and pushing or clearing answers cannot disturb
    // this one.
    ModalAnswer answer = g_answers.front();
    g_answers.pop_front();
    if (answer.action)
        answer.action(run);
    if (answer.show)
        return false;
    result = answer.result;
    return true;
}

uint32_t TestSeam::GetBeepCount()
{
    return g_beeps;
}

void TestSeam::CountBeep()
{
    ++g_beeps;
}

uint32_t TestSeam::GetHelpCount()
{
    return g_helps;
}

uint32_t TestSeam::GetLastHelpId()
{
    return g_lastHelp;
}

void TestSeam::CountHelp(uint32_t id)
{
    ++g_helps;
    g_lastHelp = id;
}

void TestSeam::ResetCounters()
{
    g_beeps = 0;
    g_helps = 0;
    g_lastHelp = 0;
}

void TestSeam::ProcessEvents()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        // processEvents does not carry out deleteLater requests made outside a running event loop;
        // asking for this event type by name does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Outside the condition because the timers need no Qt application.
    Timer::FireDueTimers();
}

uint32_t TestSeam::RunIdle()
{
    Application* app = GetpApp();
    return app ? app->RunIdleHandlers() : 0;
}

uint32_t TestSeam::RunPendingTimers()
{
    return Timer::FireDueTimers();
}

bool TestSeam::SaveWindowImage(const Window& window, const String& path)
{
    const QImage* image = QtBridge::GetImage(window);
    return image && !image->isNull() && image->save(QString::fromLocal8Bit(path.GetStr()), "PNG");
}

bool TestSeam::SaveScreenshot(const Window& window, const String& path)
{
    QWidget* w = QtBridge::GetWidget(&window);
    if (!w)
        return false;
    return w->grab().save(QString::fromLocal8Bit(path.GetStr()), "PNG");
}

bool TestSeam::GetWidgetFont(const Window& window, String& face, int32_t& pixelHeight)
{
    const QWidget* widget = QtBridge::GetWidget(&window);
    if (!widget)
        return false;
    const QFont font = widget->font();
    face = QtBridge::FromQString(font.family());
    // Qt gives -1 here for a font whose size was set in points.
    pixelHeight = font.pixelSize();
    return true;
}

Color TestSeam::GetPixel(const OutputDevice& device, const Point& pixel)
{
    const QImage* image = QtBridge::GetImage(device);
    // A point outside the image, or a device without one, gives a default Color, which the caller
    // cannot tell from a real pixel of that colour.
    if (!image || !image->valid(pixel.X(), pixel.Y()))
        return Color();
    const QRgb c = image->pixel(pixel.X(), pixel.Y());
    return Color::FromRgb8(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
}

bool TestSeam::DecodeImageFile(const String& path, Size& size, std::vector<uint32_t>& rgb)
{
    QImageReader reader(QtBridge::ToQString(path));
    const QImage image = reader.read();
    // On failure size and rgb keep their old contents.
    if (image.isNull())
        return false;
    size = Size(image.width(), image.height());
    rgb.clear();
    // pixel() returns 0xAARRGGBB and the mask drops the alpha: 0xFF336699 is stored as 0x336699.
    // Pixel (x, y) ends up at index y * width + x.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            rgb.push_back(image.pixel(x, y) & 0xFFFFFFu);
    return true;
}
