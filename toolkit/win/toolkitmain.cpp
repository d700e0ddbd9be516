#include "toolkit/win/toolkitmain.h"

#include "toolkit/win/application.h"
#include "toolkit/win/messbox.h"
#include "toolkit/win/outputdevice.h"
#include "toolkit/win/qtbridge.h"

#include <QApplication>
#include <QFont>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t MAX_WORDS = 40;

// The words as the system hands them over, at most MAX_WORDS: the shell has split the line
// already, and a word (a file name) keeps its blanks and its bytes, whatever they are.
std::vector<std::string> TakeWords(int argc, char** argv)
{
    std::vector<std::string> words;
    for (int i = 0; i < argc && argv[i] && words.size() < MAX_WORDS; ++i)
        words.emplace_back(argv[i]);
    return words;
}

} // namespace

int ToolkitMain(int argc, char** argv)
{
    static int qtArgc = argc;
    std::unique_ptr<QApplication> owned;
    if (!QCoreApplication::instance()) {
        owned = std::make_unique<QApplication>(qtArgc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::setStyle(QtBridge::CreateStyle());
        QApplication::setFont(QtBridge::ToScreenQFont(Font(String("MS Sans Serif"), Size(0, 12))));
    }
    Application* app = GetpApp();
    if (!app) {
        MessBox box(nullptr, WB_OK, String("Toolkit-Error"),
                    String("no instance of class Application"));
        (void)box.Execute();
        return 1;
    }
    std::vector<std::string> words = TakeWords(owned ? qtArgc : argc, argv);
    std::vector<char*> pointers;
    for (std::string& w : words)
        pointers.push_back(w.data());
    pointers.push_back(nullptr);
    app->SetCommandLine(int(words.size()), pointers.data());
    QtBridge::EnsureLoopDriver();
    app->Main(int(words.size()), pointers.data());
    return 0;
}
