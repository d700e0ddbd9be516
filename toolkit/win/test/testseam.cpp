#include "toolkit/win/test/testseam.h"

#include "toolkit/win/application.h"
#include "toolkit/win/config.h"
#include "toolkit/win/outputdevice.h"
#include "toolkit/win/qtbridge.h"
#include "toolkit/win/timer.h"
#include "toolkit/win/window.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDialog>
#include <QImage>
#include <QMimeData>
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

std::deque<ModalAnswer> g_answers;
std::vector<ModalRun> g_modalLog;
uint32_t g_beeps = 0;
uint32_t g_helps = 0;
uint32_t g_lastHelp = 0;
bool g_helpOpens = false;

// Records every modal run and answers it from the scripted answers (0, Cancel, when there is
// none left); counts beeps and help requests and lets neither through.
class SeamHook : public InteractionHook
{
protected:
    bool InterceptModal(const ModalRun& run, int16_t& result) override
    {
        g_modalLog.push_back(run);
        if (g_answers.empty()) {
            result = 0;
            return true;
        }
        ModalAnswer answer = g_answers.front();
        g_answers.pop_front();
        if (answer.action)
            answer.action(run);
        if (answer.show)
            return false;
        result = answer.result;
        return true;
    }
    bool InterceptBeep() override
    {
        ++g_beeps;
        return true;
    }
    bool InterceptHelp(uint32_t id) override
    {
        ++g_helps;
        g_lastHelp = id;
        return !g_helpOpens;
    }
};

SeamHook g_hook;

} // namespace

void TestSeam::InitApplication(int& argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        // Qt wants a private runtime directory; give it one rather than a warning.
        static std::string runtime =
            QDir::tempPath().toStdString() + "/tabrix-runtime-" + std::to_string(getuid());
        QDir().mkpath(QString::fromStdString(runtime));
        QFile::setPermissions(QString::fromStdString(runtime), QFileDevice::ReadOwner |
                                                                   QFileDevice::WriteOwner |
                                                                   QFileDevice::ExeOwner);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    if (!QCoreApplication::instance()) {
        QApplication::setDesktopSettingsAware(false);
        new QApplication(argc, argv);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QtBridge::ToScreenQFont(Font(String("MS Sans Serif"), Size(0, 12))));
    OutputDevice::SetScreenDPI(96);
    static std::unique_ptr<QTemporaryDir> settings;
    settings = std::make_unique<QTemporaryDir>();
    // To look at the screenshots and printouts a test wrote, keep them.
    if (std::getenv("TABRIX_KEEP_TEST_FILES"))
        settings->setAutoRemove(false);
    Config::SetDirectory(String(settings->path().toLocal8Bit().constData()));
    InteractionHook::Install(&g_hook);
}

void TestSeam::SetFixedTextMetrics(bool on)
{
    OutputDevice::SetFixedTextMetrics(on);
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

const std::vector<ModalRun>& TestSeam::GetModalLog()
{
    return g_modalLog;
}

void TestSeam::ClearModalLog()
{
    g_modalLog.clear();
    g_answers.clear();
}

uint32_t TestSeam::GetBeepCount()
{
    return g_beeps;
}

uint32_t TestSeam::GetHelpCount()
{
    return g_helps;
}

uint32_t TestSeam::GetLastHelpId()
{
    return g_lastHelp;
}

void TestSeam::ResetCounters()
{
    g_beeps = 0;
    g_helps = 0;
    g_lastHelp = 0;
    g_helpOpens = false;
}

void TestSeam::LetHelpOpen(bool open)
{
    g_helpOpens = open;
}

void TestSeam::ProcessEvents()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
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

bool TestSeam::GetShownFontDialogFont(String& face, int32_t& tenthsPoint, bool& bold, bool& italic)
{
    const auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
    if (!dialog)
        return false;
    const QFont font = dialog->currentFont();
    face = QtBridge::FromQString(font.family());
    tenthsPoint = int32_t(font.pointSizeF() * 10 + 0.5);
    bold = font.weight() >= QFont::DemiBold;
    italic = font.italic();
    return true;
}

bool TestSeam::CancelShownSystemDialog()
{
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog)
        return false;
    dialog->reject();
    return true;
}

void TestSeam::SetForeignClipboard(const std::vector<std::pair<std::string, std::string>>& data)
{
    auto* mime = new QMimeData;
    for (const auto& [type, bytes] : data)
        mime->setData(QString::fromStdString(type),
                      QByteArray(bytes.data(), qsizetype(bytes.size())));
    QApplication::clipboard()->setMimeData(mime);
}

std::string TestSeam::GetClipboardBytes(const char* mime)
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data)
        return std::string();
    const QByteArray bytes = data->data(QString::fromLatin1(mime));
    return std::string(bytes.constData(), size_t(bytes.size()));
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
    pixelHeight = font.pixelSize();
    return true;
}

bool TestSeam::EndSystemDialog(bool accept)
{
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog)
        return false;
    if (accept)
        dialog->accept(); // a file dialog takes its typed name as the OK button would
    else
        dialog->reject();
    return true;
}

std::string TestSeam::GetShownTitle(const Window& window)
{
    const QWidget* widget = QtBridge::GetWidget(&window);
    return widget ? widget->windowTitle().toStdString() : std::string();
}

Color TestSeam::GetPixel(const OutputDevice& device, const Point& pixel)
{
    const QImage* image = QtBridge::GetImage(device);
    if (!image || !image->valid(pixel.X(), pixel.Y()))
        return Color();
    const QRgb c = image->pixel(pixel.X(), pixel.Y());
    return Color::FromRgb8(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
}
