/*
 * Sets up a Qt application for tests, scripts the toolkit's dialogs and reads back what its
 * windows show. InitApplication comes first: it installs g_hook, through which modal runs, beeps
 * and help requests reach the variables below. Answers must be pushed before the modal run they
 * are meant for, as the hook takes the front one when a run begins. These variables last for the
 * whole program and InitApplication does not clear them, so tests sharing a process use
 * ClearModalLog and ResetCounters between them.
 */
#include "toolkit/win/test/testseam.h"

#include "toolkit/win/application.h"
#include "toolkit/win/config.h"
#include "toolkit/win/outputdevice.h"
#include "toolkit/win/qtbridge.h"
#include "toolkit/win/timer.h"
#include "toolkit/win/window.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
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
        // Logged before it is answered, so runs without a scripted answer are in the log too, and
        // an action finds its own run as the last entry.
        g_modalLog.push_back(run);
        if (g_answers.empty()) {
            result = 0;
            return true;
        }
        // Copied and removed before the action runs, because the action may push further answers
        // or start a nested modal run, which must get the next answer and not this one.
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
        // True holds the request back; after LetHelpOpen(true) it goes through, already counted.
        return !g_helpOpens;
    }
};

SeamHook g_hook;

// The widest line of a text in a font.
int32_t WidestLine(const QFontMetrics& fm, const QString& text)
{
    int32_t widest = 0;
    // The advance is measured line by line, since a line break does not start a new line for
    // QFontMetrics: "ab\nabcd" gives the width of "abcd".
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max<int32_t>(widest, fm.horizontalAdvance(line));
    return widest;
}

// A button's text as it shows: "&" marks the mnemonic, "&&" is one "&".
QString WithoutMnemonic(QString text)
{
    // The pairs are parked as U+0001 while single marks are removed, then come back as one "&":
    // "Cut && &Paste" ends as "Cut & Paste". Removing the marks first would lose the pairs.
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

// Dark pixels (text) in the widget's last column, from what it draws alone.
bool InkAtRightEdge(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    // For an image of width 0 the start is held at 0, so the loop does not run and no column -1 is
    // read.
    for (int x = std::max(0, image.width() - 1); x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 96)
                return true;
    return false;
}

// What an item leaves for its text, measured by the style that draws it.
int32_t RoomForText(QWidget* widget)
{
    QStyle* style = widget->style();
    if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(check);
        return style->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width();
    }
    if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        return style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio).width();
    }
    if (auto* push = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(push);
        return style->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
    }
    if (qobject_cast<QGroupBox*>(widget)) {
        // The title starts a little in from the frame and keeps as much from its far side.
        const int inset = widget->fontMetrics().averageCharWidth();
        // With an average character 6 pixels wide, a box of 200 leaves 200 - 12 = 188.
        return widget->width() - 2 * inset;
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        // initFrom fills in only the state common to all widgets; the frame flag has to be set by
        // hand for the style to compute the edit field of this spin box.
        option.frame = spin->hasFrame();
        option.subControls = QStyle::SC_SpinBoxEditField;
        return style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, spin)
                   .width() -
               4;
    }
    // Labels, line edits and other items without a case of their own.
    return widget->contentsRect().width();
}

} // namespace

void TestSeam::InitApplication(int& argc, char** argv)
{
    // Qt reads the platform when the application object is constructed, so this has to stay ahead
    // of it. A value from outside wins.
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
        // Takes effect only when called before the application is constructed.
        QApplication::setDesktopSettingsAware(false);
        // QApplication keeps references to argc and argv, so the caller's variables must live as
        // long as it does. A second call finds the instance and keeps it, but repeats the steps
        // below.
        new QApplication(argc, argv);
    }
    // Otherwise closing the last window would make Qt end the event loop while a test still goes
    // on.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QtBridge::CreateStyle());
    QApplication::setFont(QtBridge::ToScreenQFont(Font(String("MS Sans Serif"), Size(0, 12))));
    OutputDevice::SetScreenDPI(96);
    static std::unique_ptr<QTemporaryDir> settings;
    // A repeated call puts a new directory in place; the earlier one is then deleted with its
    // files, unless auto-removal was turned off for it.
    settings = std::make_unique<QTemporaryDir>();
    // To look at the screenshots and printouts a test wrote, keep them.
    if (std::getenv("TABRIX_KEEP_TEST_FILES"))
        settings->setAutoRemove(false);
    Config::SetDirectory(String(settings->path().toLocal8Bit().constData()));
    // The hook has static storage, so the pointer stays valid through every modal run.
    InteractionHook::Install(&g_hook);
}

void TestSeam::SetFixedTextMetrics(bool on)
{
    OutputDevice::SetFixedTextMetrics(on);
}

void TestSeam::PushModalAnswer(int16_t result)
{
    // The action stays empty and show false, so the run ends at once with this result.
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
    // Unused answers go as well; left in the queue, they would answer the first modal run of the
    // next test.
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
    // Part of the reset, so a test that let help open does not open it for the following ones.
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
        // Delivers what the handlers above have posted in the meantime.
        QCoreApplication::sendPostedEvents();
        // Objects given to deleteLater may wait for control to return to an event loop, which a
        // test might not run; asking for this event type by name deletes them now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Runs without an application object too.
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
    // Adding 0.5 rounds to the nearest tenth: 9.75 points give 97.5 + 0.5, stored as 98.
    tenthsPoint = int32_t(font.pointSizeF() * 10 + 0.5);
    // Demi-bold and heavier weights count as bold.
    bold = font.weight() >= QFont::DemiBold;
    italic = font.italic();
    return true;
}

void TestSeam::SetForeignClipboard(const std::vector<std::pair<std::string, std::string>>& data)
{
    auto* mime = new QMimeData;
    for (const auto& [type, bytes] : data)
        mime->setData(QString::fromStdString(type),
                      QByteArray(bytes.data(), qsizetype(bytes.size())));
    // The clipboard takes ownership of mime, which must not be deleted here.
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
    // Reads the image the toolkit keeps for the window; SaveScreenshot instead has Qt render the
    // widget with its children.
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

Color Screenshot::GetPixel(const Point& pixel) const
{
    if (pixel.X() < 0 || pixel.Y() < 0 || pixel.X() >= m_size.Width() ||
        pixel.Y() >= m_size.Height())
        return Color();
    // Rows follow one another without padding: in a picture 10 wide, pixel 3, 2 is entry 2 * 10 +
    // 3 = 23.
    const uint32_t rgb = m_rgb[size_t(pixel.Y()) * size_t(m_size.Width()) + size_t(pixel.X())];
    return Color::FromRgb8(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
}

bool Screenshot::Save(const String& path) const
{
    // A size of zero gives a null image; the loops then do nothing and the result is false.
    QImage image(m_size.Width(), m_size.Height(), QImage::Format_RGB32);
    for (int32_t y = 0; y < m_size.Height(); ++y)
        for (int32_t x = 0; x < m_size.Width(); ++x)
            image.setPixel(x, y, m_rgb[size_t(y) * size_t(m_size.Width()) + size_t(x)]);
    return !image.isNull() && image.save(QString::fromLocal8Bit(path.GetStr()), "PNG");
}

Screenshot TestSeam::TakeScreenshot(const Window& window)
{
    Screenshot shot;
    QWidget* w = QtBridge::GetClientWidget(&window);
    if (!w)
        return shot;
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.m_size = Size(image.width(), image.height());
    shot.m_rgb.resize(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            shot.m_rgb[size_t(y) * size_t(image.width()) + size_t(x)] =
                uint32_t(image.pixel(x, y)) & 0xFFFFFF;
    return shot;
}

std::vector<ShownText> TestSeam::GetShownTexts(const Window& dialog)
{
    std::vector<ShownText> texts;
    QWidget* top = QtBridge::GetClientWidget(&dialog);
    if (!top)
        return texts;
    {
        // The caption: the system draws it with the icon before it and, for a dialog, one
        // close box after it, each about a caption high.
        ShownText caption;
        caption.caption = true;
        caption.text = QtBridge::FromQString(top->windowTitle());
        QFont font = top->font();
        // The caption's width is measured in bold.
        font.setBold(true);
        const QFontMetrics fm(font);
        caption.widthPx = fm.horizontalAdvance(top->windowTitle());
        const Qt::WindowFlags flags = top->windowFlags();
        // Starts with one box for the icon. Without CustomizeWindowHint the minimize and maximize
        // boxes count as well: together with a close box that makes 4, and at a font height of 14
        // each takes 20 pixels, so a dialog 300 wide leaves 220.
        int boxes = 1 + ((flags & Qt::WindowCloseButtonHint) ? 1 : 0);
        if (!(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowMinimizeButtonHint))
            ++boxes;
        if (!(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowMaximizeButtonHint))
            ++boxes;
        caption.roomPx = top->width() - boxes * (fm.height() + 6);
        caption.item = Rectangle(Point(0, 0), Size(top->width(), top->height()));
        texts.push_back(caption);
    }
    // Only direct children, so that the line edit inside a spin box is not listed as an item of
    // its own.
    for (QWidget* w : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // True only for items hidden themselves; those of a dialog not yet shown still count.
        if (w->isHidden())
            continue;
        QString text;
        bool lookForInk = false;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
            lookForInk = true;
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = WithoutMnemonic(button->text());
            // Push buttons are left out, since their own border may be dark in the last column.
            lookForInk = !qobject_cast<QPushButton*>(w);
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            text = group->title();
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            text = spin->text();
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            text = edit->text();
        }
        // Widgets of other kinds end here too, as none of the cases gave them a text.
        if (text.isEmpty())
            continue;
        ShownText shown;
        shown.text = QtBridge::FromQString(text);
        const QRect r = w->geometry();
        shown.item = Rectangle(Point(r.x(), r.y()), Size(r.width(), r.height()));
        shown.widthPx = WidestLine(w->fontMetrics(), text);
        shown.roomPx = RoomForText(w);
        shown.inkAtRightEdge = lookForInk && InkAtRightEdge(w);
        texts.push_back(shown);
    }
    return texts;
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
    // Positions outside the image give Color(), as does a device without an image.
    if (!image || !image->valid(pixel.X(), pixel.Y()))
        return Color();
    const QRgb c = image->pixel(pixel.X(), pixel.Y());
    return Color::FromRgb8(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
}

bool TestSeam::DecodeImageFile(const String& path, Size& size, std::vector<uint32_t>& rgb)
{
    QImageReader reader(QtBridge::PathToQString(path));
    const QImage image = reader.read();
    // On failure size and rgb keep what the caller had in them.
    if (image.isNull())
        return false;
    size = Size(image.width(), image.height());
    rgb.clear();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            rgb.push_back(image.pixel(x, y) & 0xFFFFFFu);
    return true;
}
