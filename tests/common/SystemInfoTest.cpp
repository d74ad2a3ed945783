/*
 * Checks how the description of the system, its memory and its processor is put together. Most
 * functions take their raw text or numbers as arguments, so tables can try the layouts of other
 * systems and processors on any machine. ReadSystemInfo and CpuSpeedMHz run on the machine itself;
 * the first is compared with what Qt and /proc report, the second must give a plausible clock and
 * leave the thread's scheduling as it found it.
 */
#include "common/SystemInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <pthread.h>
#include <sys/resource.h>

namespace {

using namespace TavoUnit;

// Fixed locales, so the expected separators do not depend on the settings of the machine that runs
// the tests.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kPlainC = QLocale::c();

TEST(WindowsName, EveryRowOfTheTableAndTheFallback) {
    // The nt flag decides only for version 4.0 here, NT 4 against 95; 3.51 gives the same name
    // either way. A version without a row of its own, such as 3.50 or 10.0, falls back to "v.m"
    // and its numbers.
    struct {
        int major, minor;
        bool nt;
        const char* name;
    } const rows[] = {
        {3, 51, true, "Windows \u00ABNT 3\u00BB"}, {3, 51, false, "Windows \u00ABNT 3\u00BB"},
        {4, 0, true, "Windows \u00ABNT 4\u00BB"},  {4, 0, false, "Windows \u00AB95\u00BB"},
        {4, 10, false, "Windows \u00AB98\u00BB"},  {4, 90, false, "Windows \u00ABME\u00BB"},
        {5, 0, true, "Windows \u00AB2000\u00BB"},  {5, 1, true, "Windows \u00ABXP\u00BB"},
        {5, 2, true, "Windows \u00AB2003\u00BB"},  {6, 0, true, "Windows \u00ABVista\u00BB"},
        {6, 1, true, "Windows \u00AB7\u00BB"},     {10, 0, true, "Windows v.m 10.0"},
        {6, 2, true, "Windows v.m 6.2"},           {3, 50, false, "Windows v.m 3.50"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(WindowsNameOf(row.major, row.minor, row.nt), QString::fromUtf8(row.name))
            << row.major << '.' << row.minor << ' ' << row.nt;
}

TEST(BuildText, BuildPackBothAndNone) {
    // A build of 0 or less counts as none, and with no pack either the text is empty, without
    // brackets. The blank after the build number stays even before the closing bracket.
    struct {
        int build;
        const char* pack;
        const char* text;
    } const rows[] = {
        {2600, "", "(Build 2600 )"},
        {0, "Service Pack 3", "(Service Pack 3)"},
        {2600, "Service Pack 3", "(Build 2600 ;  Service Pack 3)"},
        {0, "", ""},
        {-1, "", ""},
        {0, "6.1.0-18-amd64", "(6.1.0-18-amd64)"}, // the kernel release in the pack's place
    };
    for (const auto& row : rows)
        EXPECT_EQ(BuildText(row.build, QString::fromLatin1(row.pack)), QString::fromLatin1(row.text))
            << row.build << ' ' << row.pack;
    tSystemInfo info;
    info.systemName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    // The three blanks after the name stay when there is no kernel release, because the bracketed
    // part is simply empty.
    EXPECT_EQ(SystemLine(info), QStringLiteral("Debian GNU/Linux 12 (bookworm)   "));
    info.kernelRelease = QStringLiteral("6.1.0-18-amd64");
    EXPECT_EQ(SystemLine(info), QStringLiteral("Debian GNU/Linux 12 (bookworm)   (6.1.0-18-amd64)"));
}

TEST(MemoryText, KilobytesUpToAMilliardBytesThenGigabytes) {
    // Up to and including 1000000000 bytes the figure is in units of 1024: 1000000000 / 1024 =
    // 976562.5. One byte more switches to units of 1024 * 1024 * 1024, and 1000000001 of those
    // bytes are about 0.93, shown as 0.9. The limit is decimal while the units are binary, so the
    // first GB figures lie below 1.
    struct {
        std::uint64_t bytes;
        const QLocale& locale;
        const char* text;
    } const rows[] = {
        {536870912u, kEnglish, "524,288.0KB"},
        {536870912u, kGerman, "524.288,0KB"},
        {1000000000u, kEnglish, "976,562.5KB"},
        {1000000001u, kEnglish, "0.9GB"},
        {2147483648u, kEnglish, "2.0GB"},
        {16642998272u, kEnglish, "15.5GB"}, // past 4 GB: the figure a 32-bit count cannot hold
        {1099511627776u, kEnglish, "1,024.0GB"},
        {16642998272u, kGerman, "15,5GB"},
        {0, kEnglish, "0.0KB"},
        {536870912u, kPlainC, "524,288.0KB"}, // LANG=C: Qt's C locale groups nothing itself
    };
    for (const auto& row : rows)
        EXPECT_EQ(MemoryText(row.bytes, row.locale), QString::fromLatin1(row.text)) << row.bytes;
}

TEST(ProcessorLine, OneAndSeveralProcessors) {
    // The count appears only when it is above 1, and the coprocessor part brings two blanks after
    // its comma. The clock is MHz / 1000 with two decimals, so 2599.996 becomes 2.60. An empty
    // name leaves the line starting with its comma.
    struct {
        const char* name;
        bool coprocessor;
        int count;
        double mhz;
        const char* memory;
        const char* line;
    } const rows[] = {
        {"Intel Pentium", true, 2, 2400, "2.0GB",
         "Intel Pentium, \u00ABCoProcessor\u00BB,  2 CPU, 2.40 GHz, 2.0GB RAM"},
        {"Intel Pentium", true, 1, 2400, "2.0GB",
         "Intel Pentium, \u00ABCoProcessor\u00BB,  CPU, 2.40 GHz, 2.0GB RAM"},
        {"ARMv7 Processor rev 4 (v7l)", false, 4, 1200, "976,562.5KB",
         "ARMv7 Processor rev 4 (v7l), 4 CPU, 1.20 GHz, 976,562.5KB RAM"},
        {"Intel(R) Xeon(R) Processor", true, 16, 2599.996, "62.8GB",
         "Intel(R) Xeon(R) Processor, \u00ABCoProcessor\u00BB,  16 CPU, 2.60 GHz, 62.8GB RAM"},
        {"", false, 1, 0, "524,288.0KB", ", CPU, 0.00 GHz, 524,288.0KB RAM"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ProcessorLine(QString::fromUtf8(row.name), row.coprocessor, row.count, row.mhz,
                                QString::fromLatin1(row.memory), kEnglish),
                  QString::fromUtf8(row.line))
            << row.name << ' ' << row.count;
    // The locale shapes the clock alone: 12345.6 / 1000 = 12.3456 is rounded to 12,35, while the
    // memory text goes in as it was passed.
    EXPECT_EQ(ProcessorLine(QStringLiteral("X"), false, 2, 12345.6, QStringLiteral("2,0GB"), kGerman),
              QStringLiteral("X, 2 CPU, 12,35 GHz, 2,0GB RAM"));
}

TEST(OsRelease, PrettyNameQuotedBareEscapedOrMissing) {
    // The key must start its line, apart from leading blanks, so a comment or XPRETTY_NAME does
    // not count. Quotes of either kind are taken off, backslash escapes are resolved, and the last
    // assignment wins, as it would in a shell. A missing or empty name becomes "Linux".
    struct {
        const char* text;
        const char* name;
    } const rows[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Fedora Linux 39 (Workstation Edition)'\n", "Fedora Linux 39 (Workstation Edition)"},
        {"PRETTY_NAME=Alpine\n", "Alpine"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" \\$HOME\"\n", "Say \"hi\" $HOME"},
        {"  PRETTY_NAME=\"Indented\"  \r\n", "Indented"},
        {"PRETTY_NAME=\"first\"\nPRETTY_NAME=\"second\"\n", "second"},
        {"# PRETTY_NAME=\"comment\"\nNAME=Thing\n", "Linux"},
        {"XPRETTY_NAME=\"not it\"\n", "Linux"},
        {"PRETTY_NAME=\"\"\n", "Linux"},
        {"", "Linux"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PrettyNameOf(QString::fromUtf8(row.text)), QString::fromUtf8(row.name)) << row.text;
}

// Trimmed copies of real /proc/cpuinfo files.
const char* const kX86 = "processor\t: 0\n"
                         "vendor_id\t: GenuineIntel\n"
                         "cpu family\t: 6\n"
                         "model\t\t: 142\n"
                         "model name\t: Intel(R) Core(TM) i5 CPU       M 520  @ 2.40GHz\n"
                         "cpu MHz\t\t: 1197.032\n"
                         "fpu\t\t: yes\n"
                         "flags\t\t: fpu vme de pse tsc msr pae mce cx8\n"
                         "\n"
                         "processor\t: 1\n"
                         "model name\t: Second model\n"
                         "cpu MHz\t\t: 2400.000\n"
                         "flags\t\t: vme\n";
// "fpu_exception" contains "fpu" but is another flag, so flags have to be compared as whole words;
// searching the line for a substring would report a coprocessor here.
const char* const kX86NoFpu =
    "processor\t: 0\nmodel name\t: 486\nfpu\t\t: no\nflags\t\t: vme de fpu_exception\n";
// No model name at all, so the model stays empty; the "fp" feature is what shows the
// floating-point unit.
const char* const kArm64 = "processor\t: 0\nBogoMIPS\t: 108.00\nFeatures\t: fp asimd evtstrm crc32 cpuid\n"
                           "CPU implementer\t: 0x41\nCPU part\t: 0xd08\n";
// The two keys differ only in their first letter: "Processor" holds the name, "processor" the
// number. Ignoring case everywhere could return "0" as the model.
const char* const kArm32 = "Processor\t: ARMv7 Processor rev 4 (v7l)\nprocessor\t: 0\n"
                           "Features\t: half thumb fastmult vfpv3 edsp neon\n";
// None of these features stands for floating point, so the answer must be false although a
// Features line exists.
const char* const kArmSoftFloat = "processor\t: 0\nmodel name\t: ARMv5TE\nFeatures\t: swp half thumb\n";
// The single letters before the first underscore name the base extensions; "f" and "d" among them
// mean floating point. The model comes from the uarch line.
const char* const kRiscV = "processor\t: 0\nhart\t\t: 0\nisa\t\t: rv64imafdc_zicsr_zifencei\n"
                           "mmu\t\t: sv39\nuarch\t\t: sifive,u74-mc\n";
// The "f" in "zfh" stands behind an underscore and is part of a longer extension name, so it must
// not count as the single-letter "f".
const char* const kRiscVInteger = "processor\t: 0\nisa\t\t: rv64imac_zfh\n";

TEST(CpuInfo, ModelFpuFlagsAndClockOfEachLayout) {
    // The first processor's entry decides: the first text gives 1197.032 although its second
    // processor says 2400. Runs of blanks inside a model name shrink to one, and a clock that is
    // not listed is 0.
    struct {
        const char* text;
        const char* model;
        bool fpu;
        bool tsc;
        double mhz;
    } const rows[] = {
        {kX86, "Intel(R) Core(TM) i5 CPU M 520 @ 2.40GHz", true, true, 1197.032},
        {kX86NoFpu, "486", false, false, 0},
        {kArm64, "", true, false, 0},
        {kArm32, "ARMv7 Processor rev 4 (v7l)", true, false, 0},
        {kArmSoftFloat, "ARMv5TE", false, false, 0},
        {kRiscV, "sifive,u74-mc", true, false, 0},
        {kRiscVInteger, "", false, false, 0},
        {"", "", false, false, 0},
    };
    for (const auto& row : rows) {
        const QString text = QString::fromLatin1(row.text);
        EXPECT_EQ(CpuModelOf(text), QString::fromLatin1(row.model)) << row.text;
        EXPECT_EQ(HasFpu(text), row.fpu) << row.text;
        EXPECT_EQ(HasCpuFlag(text, QStringLiteral("tsc")), row.tsc) << row.text;
        EXPECT_DOUBLE_EQ(CpuMhzOf(text), row.mhz) << row.text;
    }
}

TEST(CpuSpeed, CounterDifferenceModulo32BitsOverHalfASecond) {
    // The difference covers half a second, so MHz = ticks * 2 / 1000000: 1200000000 ticks give
    // 2400. In the third row the counter passes from 0xFFFFFF00 through zero, 256 + 999999744 =
    // 1000000000 ticks, which makes 2000.
    struct {
        std::uint64_t first, second;
        double mhz;
    } const rows[] = {
        {0, 1200000000u, 2400},
        {5000000000u, 6300000000u, 2600},
        {0xFFFFFF00u, 0x100000000u + 999999744u, 2000}, // the 32-bit counter wrapped round
        {0, 0x100000000u + 500000u, 1},                 // only the low 32 bits of the difference count
        {42, 42, 0},
    };
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ(TscToMHz(row.first, row.second), row.mhz) << row.first << ' ' << row.second;
}

// A file that cannot be opened gives an empty text; the caller's pattern then finds nothing and
// its ASSERT reports it.
QString procText(const char* path) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(SystemInfo, ThisMachineAsItsOwnFilesDescribeIt) {
    const tSystemInfo info = ReadSystemInfo();
    EXPECT_FALSE(info.systemName.isEmpty());
    EXPECT_EQ(info.kernelRelease, QSysInfo::kernelVersion());
    EXPECT_GE(info.processorCount, 1);
    EXPECT_FALSE(info.processorName.isEmpty());

    // The total from /proc/meminfo, in kB: the same count of pages, checked past any 32-bit limit.
    const QRegularExpressionMatch total =
        QRegularExpression(QStringLiteral("MemTotal:\\s+(\\d+) kB")).match(procText("/proc/meminfo"));
    ASSERT_TRUE(total.hasMatch());
    // The kB of /proc/meminfo are units of 1024 bytes. The number is read as 64 bits wide, since
    // the product passes 32 bits from 4 GB on.
    EXPECT_EQ(info.totalMemory, total.captured(1).toULongLong() * 1024);
}

TEST(SystemInfo, ClockMeasurementLeavesThePriorityAsItWas) {
    errno = 0;
    // The nice value, the thread's policy and priority, and its processor mask are noted before
    // the measurement and compared one by one after it. A change left behind would go on affecting
    // whatever the calling thread does next.
    const int nice = getpriority(PRIO_PROCESS, 0);
    int policy = -1;
    sched_param param{};
    // The pthread calls return their error code directly, so 0 is the success checked for; a
    // failed read would make the later comparison meaningless.
    ASSERT_EQ(pthread_getschedparam(pthread_self(), &policy, &param), 0);
    cpu_set_t affinity;
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof affinity, &affinity), 0);

    const double mhz = CpuSpeedMHz();
    // Any processor this runs on: neither kHz nor GHz slipped into the figure.
    EXPECT_GT(mhz, 100.0);
    EXPECT_LT(mhz, 20000.0);

    errno = 0;
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), nice);
    int policyAfter = -1;
    sched_param paramAfter{};
    ASSERT_EQ(pthread_getschedparam(pthread_self(), &policyAfter, &paramAfter), 0);
    EXPECT_EQ(policyAfter, policy);
    EXPECT_EQ(paramAfter.sched_priority, param.sched_priority);
    cpu_set_t affinityAfter;
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof affinityAfter, &affinityAfter), 0);
    // The masks are compared as sets of processors: a thread left pinned to one of them would fail
    // here on a machine with several.
    EXPECT_TRUE(CPU_EQUAL(&affinity, &affinityAfter));
}

} // namespace
