#pragma once

#include <cstdio>
#include <memory>
#include <optional>

class MessageService;
class QString;
class TfrmLoading;
class TfrmOrnalis;

namespace StartUp {

inline constexpr const char* kInstanceName = "One_Instalation_Program_Ornalis_1_December_2011";
inline constexpr int kInstanceSize = 32;

// True for the first copy. Ends the program at once, after an error box, when the lock cannot
// be named or made.
bool CheckSingleInstance(MessageService& messages, const QString& name, int size);

// The main window takes the splash over: it hides and frees it at its first activation (or when
// the window goes without ever being activated).
void HandSplashToMainWindow(TfrmOrnalis& window, std::unique_ptr<TfrmLoading> splash);

// "ornalis --help" and "ornalis --version": written to out, before any window or display is
// needed; the exit status then, nothing for any other command line.
std::optional<int> AnswerOnTerminal(int argc, char** argv, std::FILE* out);

// The program from start to end; returns the exit code.
int Run(int argc, char** argv);

} // namespace StartUp
