#pragma once

#include <QString>

// One copy per user: an exclusive lock (flock) on a file in the user's runtime folder. The
// kernel lets the lock go when its holder ends, however it ends, so a crash never blocks the
// next start.
namespace SingleInstance {

enum class tInstanceCheck { First, AlreadyRunning, IncorrectParameter, AllocationFailed };

// $XDG_RUNTIME_DIR when it is a private folder of this user's, else the user's cache folder for
// the program, made private (AppPaths::privateRunFolder).
QString RuntimeFolder();

// Takes the lock named Name in the folder. The lock is held (its descriptor kept open) for the
// rest of the process; a second call in the same process sees it as another copy.
tInstanceCheck Acquire(const QString& name, int size, const QString& folder);

} // namespace SingleInstance
