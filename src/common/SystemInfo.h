#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

// What the About window tells about the computer: the system's name and release, the processor,
// its clock and the memory. The naming and formatting rules are pure functions; Read* and
// CpuSpeedMHz ask the running system.
namespace TavoUnit {

// The name of a Windows version by its major and minor number ("Windows «XP»"); a version the
// table does not know is named "Windows v.m major.minor". Kept as the program's naming rule;
// on this platform the window shows the distribution's name instead.
QString WindowsNameOf(int major, int minor, bool nt);

// "(Build 2600 ;  Service Pack 3)", "(Build 2600 )", "(Service Pack 3)" or nothing. The kernel
// release goes in the place of the service-pack text here.
QString BuildText(int build, const QString& servicePack);

// The installed memory: up to 10^9 bytes in kilobytes, above that in gigabytes (2^30 bytes),
// one decimal, with the locale's separators ("524,288.0KB", "15.5GB").
QString MemoryText(std::uint64_t bytes, const QLocale& locale);

// The processor line: "name, «CoProcessor»,  2 CPU, 2.40 GHz, 2.0GB RAM"; a single processor
// shows no count. The clock is in MHz and shown in GHz with two decimals.
QString ProcessorLine(const QString& name, bool coprocessor, int count, double mhz, const QString& memoryText,
                      const QLocale& locale = QLocale());

// PRETTY_NAME of an os-release file's text, unquoted; "Linux" when the file does not say.
QString PrettyNameOf(const QString& osRelease);

// The processor's model as /proc/cpuinfo names it (the first processor), blanks folded; empty
// when the text names none.
QString CpuModelOf(const QString& cpuinfo);

// Whether /proc/cpuinfo reports a floating-point unit (x86 "fpu", ARM "fp"/"vfp", RISC-V "f").
bool HasFpu(const QString& cpuinfo);

// Whether the first processor's flag list holds this flag ("tsc").
bool HasCpuFlag(const QString& cpuinfo, const QString& flag);

// The clock the system reports in /proc/cpuinfo ("cpu MHz"), 0 when it reports none.
double CpuMhzOf(const QString& cpuinfo);

// Two time-stamp counter readings taken 500 ms apart, in MHz: their difference taken modulo 2^32
// as an unsigned number, divided by 500000.
double TscToMHz(std::uint64_t first, std::uint64_t second);

struct tSystemInfo {
    QString systemName;    // the distribution (PRETTY_NAME)
    QString kernelRelease; // uname's release
    QString processorName;
    bool coprocessor = false;
    int processorCount = 1;        // online processors
    std::uint64_t totalMemory = 0; // bytes
};

tSystemInfo ReadSystemInfo();

// lblWindows: the system's name, three blanks and the build text of the kernel release.
QString SystemLine(const tSystemInfo& info);

// The processor clock in MHz, 0 when it cannot be measured: the time-stamp counter over 500 ms
// where the processor has one, else the clock the system reports. Blocks for about half a
// second; the calling thread's priority is raised for it where that is allowed.
double CpuSpeedMHz();

} // namespace TavoUnit
