#pragma once

#include <QString>

// Where the program keeps its files: beside the executable as designed, or in the user's XDG
// folders when the executable's folder cannot be written (an installed program).
namespace AppPaths {

// The path with its last extension replaced (or, without one, added): /opt/x/ornalis -> ornalis.ini.
QString withExtension(const QString& path, const QString& extension);

// True when new files can be created in the folder.
bool folderWritable(const QString& folder);

// True for a program installed into a prefix: the executable lies in one of the system's program
// folders (/usr/bin, /usr/local/bin, /bin, ...), or the program's desktop entry sits in the
// prefix's share/applications beside its bin folder. An
// installed program never writes beside its executable, even where it could (root in /usr/bin).
bool installedExecutable(const QString& executablePath);

// exe-path-with-extension when the program is not installed and its folder is writable, otherwise
// fallbackFolder/ornalis<extension>.
QString besideExecutableOr(const QString& executablePath, const QString& extension,
                           const QString& fallbackFolder);

// $XDG_CONFIG_HOME/ornalis and $XDG_STATE_HOME/ornalis, with the XDG defaults under $HOME.
QString configFolder();
QString stateFolder();

// $XDG_CACHE_HOME/ornalis, with the XDG default under $HOME.
QString cacheFolder();

// A folder only this user can reach, for what one run keeps (the instance lock, the socket,
// cursor files): $XDG_RUNTIME_DIR where it is the user's own and no one else writes it, else
// run-<machine> in the cache folder, made private (0700); where the home is of no use, the first
// of ornalis-<uid>, ornalis-<uid>-1, ... in the temporary folder that is the user's own private
// folder or can be made so, never one another user made. With a subfolder, that folder inside
// it, made private too. Empty when there is none to be had.
QString privateRunFolder(const QString& subfolder = {});

QString settingsPath(const QString& executablePath);
QString logPath(const QString& executablePath);

} // namespace AppPaths
