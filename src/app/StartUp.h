#pragma once

#include <memory>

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

// The program from start to end; returns the exit code.
int Run(int argc, char** argv);

} // namespace StartUp
