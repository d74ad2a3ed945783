#include "common/SystemInfo.h"

#include <QFile>
#include <QStringList>
#include <QSysInfo>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace TavoUnit {

namespace {

QString readText(const char* path) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The value of the first "key : value" line whose key is exactly this one (cpuinfo's layout);
// no value when there is no such line.
std::optional<QString> cpuinfoValue(const QString& cpuinfo, const QString& key) {
    for (QStringView line : QStringView(cpuinfo).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0 && line.left(colon).trimmed() == key)
            return line.mid(colon + 1).trimmed().toString();
    }
    return std::nullopt;
}

QStringList cpuinfoWords(const QString& cpuinfo, const char* key) {
    return cpuinfoValue(cpuinfo, QString::fromLatin1(key))
        .value_or(QString())
        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// An os-release value: quoted in double or single quotes or bare, with the shell's backslash
// escapes inside double quotes and bare words.
QString unquoted(QStringView value) {
    if (value.size() >= 2 && value.front() == u'\'' && value.back() == u'\'')
        return value.mid(1, value.size() - 2).toString();
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
        value = value.mid(1, value.size() - 2);
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size())
            ++i;
        text += value[i];
    }
    return text;
}

double reportedMHz(const QString& cpuinfo) {
    if (const double mhz = CpuMhzOf(cpuinfo); mhz > 0)
        return mhz;
    // Processors whose cpuinfo gives no clock (ARM) tell it through cpufreq, in kHz.
    for (const char* path : {"/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq",
                             "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"}) {
        bool ok = false;
        const double khz = readText(path).trimmed().toDouble(&ok);
        if (ok && khz > 0)
            return khz / 1000;
    }
    return 0;
}

#if defined(__x86_64__) || defined(__i386__)
// For the length of a measurement: the calling thread at the highest nice value and in the
// real-time class where the user may have them (an ordinary user may not, and the measurement
// goes on without), and kept on the processor it runs on so that both readings come from one
// counter. Everything is put back at the end.
class tMeasuringPriority {
public:
    tMeasuringPriority() {
        // Linux keeps a nice value per thread: PRIO_PROCESS with 0 is the calling thread.
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, 0);
        if (errno == 0 && setpriority(PRIO_PROCESS, 0, -20) == 0) {
            oldNice_ = nice;
            niceRaised_ = true;
        }
        if (pthread_getschedparam(pthread_self(), &oldPolicy_, &oldParam_) == 0) {
            sched_param realtime{};
            realtime.sched_priority = sched_get_priority_max(SCHED_FIFO);
            realtime_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &realtime) == 0;
        }
        if (const int cpu = sched_getcpu();
            cpu >= 0 && pthread_getaffinity_np(pthread_self(), sizeof oldAffinity_, &oldAffinity_) == 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            pinned_ = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
        }
    }
    ~tMeasuringPriority() {
        if (pinned_)
            pthread_setaffinity_np(pthread_self(), sizeof oldAffinity_, &oldAffinity_);
        if (realtime_)
            pthread_setschedparam(pthread_self(), oldPolicy_, &oldParam_);
        if (niceRaised_)
            setpriority(PRIO_PROCESS, 0, oldNice_);
    }
    tMeasuringPriority(const tMeasuringPriority&) = delete;
    tMeasuringPriority& operator=(const tMeasuringPriority&) = delete;

private:
    bool niceRaised_ = false;
    int oldNice_ = 0;
    bool realtime_ = false;
    int oldPolicy_ = SCHED_OTHER;
    sched_param oldParam_{};
    bool pinned_ = false;
    cpu_set_t oldAffinity_{};
};
#endif

} // namespace

QString WindowsNameOf(int major, int minor, bool nt) {
    struct tRow {
        int major, minor;
        const char* name;
    };
    static constexpr tRow rows[] = {{3, 51, "NT 3"}, {4, 10, "98"},  {4, 90, "ME"},   {5, 0, "2000"},
                                    {5, 1, "XP"},    {5, 2, "2003"}, {6, 0, "Vista"}, {6, 1, "7"}};
    auto named = [](const char* name) {
        return QStringLiteral("Windows \u00AB") + QString::fromLatin1(name) + QStringLiteral("\u00BB");
    };
    if (major == 4 && minor == 0)
        return named(nt ? "NT 4" : "95");
    for (const tRow& row : rows)
        if (row.major == major && row.minor == minor)
            return named(row.name);
    return QStringLiteral("Windows v.m %1.%2").arg(major).arg(minor);
}

QString BuildText(int build, const QString& servicePack) {
    QString text;
    if (build > 0)
        text = QStringLiteral("(Build %1 ").arg(build);
    if (!servicePack.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral(";  ") + servicePack;
        else
            text = QLatin1Char('(') + servicePack;
    }
    if (!text.isEmpty())
        text += QLatin1Char(')');
    return text;
}

QString MemoryText(std::uint64_t bytes, const QLocale& locale) {
    // Thousands always grouped: Qt's "C" locale, which a plain LANG=C gives, leaves them out.
    QLocale grouped = locale;
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    if (bytes <= 1000000000u)
        return grouped.toString(double(bytes) / 1024, 'f', 1) + QStringLiteral("KB");
    return grouped.toString(double(bytes) / 1073741824.0, 'f', 1) + QStringLiteral("GB");
}

QString ProcessorLine(const QString& name, bool coprocessor, int count, double mhz, const QString& memoryText,
                      const QLocale& locale) {
    QString line = name;
    line += coprocessor ? QStringLiteral(", \u00ABCoProcessor\u00BB,  ") : QStringLiteral(", ");
    if (count != 1)
        line += QString::number(count) + QLatin1Char(' ');
    line += QStringLiteral("CPU, ") + locale.toString(mhz / 1000, 'f', 2) + QStringLiteral(" GHz, ");
    return line + memoryText + QStringLiteral(" RAM");
}

QString PrettyNameOf(const QString& osRelease) {
    QString name;
    for (QStringView line : QStringView(osRelease).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(u"PRETTY_NAME="))
            name = unquoted(line.mid(12)); // a later assignment wins, as in the shell
    }
    // os-release(5): without PRETTY_NAME the system is called "Linux".
    return name.isEmpty() ? QStringLiteral("Linux") : name;
}

QString CpuModelOf(const QString& cpuinfo) {
    // x86 and newer ARM kernels, older ARM kernels, RISC-V.
    for (const char* key : {"model name", "Processor", "uarch"})
        if (const auto value = cpuinfoValue(cpuinfo, QString::fromLatin1(key)); value && !value->isEmpty())
            return value->simplified();
    return {};
}

bool HasCpuFlag(const QString& cpuinfo, const QString& flag) {
    return cpuinfoWords(cpuinfo, "flags").contains(flag);
}

bool HasFpu(const QString& cpuinfo) {
    if (HasCpuFlag(cpuinfo, QStringLiteral("fpu")))
        return true;
    for (const QString& feature : cpuinfoWords(cpuinfo, "Features"))
        if (feature == u"fp" || feature.startsWith(u"vfp"))
            return true;
    // RISC-V: "rv64imafdc_zicsr...": the single-letter extensions before the first underscore.
    const QString isa =
        cpuinfoValue(cpuinfo, QStringLiteral("isa")).value_or(QString()).section(QLatin1Char('_'), 0, 0);
    if (isa.startsWith(u"rv32") || isa.startsWith(u"rv64")) {
        const QStringView letters = QStringView(isa).mid(4);
        return letters.contains(u'f') || letters.contains(u'd') || letters.contains(u'g');
    }
    return false;
}

double CpuMhzOf(const QString& cpuinfo) {
    bool ok = false;
    const double mhz = cpuinfoValue(cpuinfo, QStringLiteral("cpu MHz")).value_or(QString()).toDouble(&ok);
    return ok && mhz > 0 ? mhz : 0;
}

double TscToMHz(std::uint64_t first, std::uint64_t second) {
    const auto ticks = static_cast<std::uint32_t>(second - first);
    return ticks / 500000.0;
}

tSystemInfo ReadSystemInfo() {
    tSystemInfo info;
    QString osRelease = readText("/etc/os-release");
    if (osRelease.isEmpty())
        osRelease = readText("/usr/lib/os-release");
    info.systemName = PrettyNameOf(osRelease);

    utsname names{};
    if (uname(&names) == 0)
        info.kernelRelease = QString::fromLocal8Bit(names.release);

    const QString cpuinfo = readText("/proc/cpuinfo");
    info.processorName = CpuModelOf(cpuinfo);
    if (info.processorName.isEmpty())
        info.processorName = QSysInfo::currentCpuArchitecture();
    info.coprocessor = HasFpu(cpuinfo);
    info.processorCount = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));

    // 64 bits: a 32-bit figure tops out at 4 GB.
    struct sysinfo memory {};
    if (sysinfo(&memory) == 0)
        info.totalMemory = std::uint64_t(memory.totalram) * memory.mem_unit;
    return info;
}

QString SystemLine(const tSystemInfo& info) {
    return info.systemName + QStringLiteral("   ") + BuildText(0, info.kernelRelease);
}

double CpuSpeedMHz() {
    const QString cpuinfo = readText("/proc/cpuinfo");
#if defined(__x86_64__) || defined(__i386__)
    if (HasCpuFlag(cpuinfo, QStringLiteral("tsc"))) {
        double mhz = 0;
        {
            tMeasuringPriority priority;
            // A moment for the scheduler to act on the new priority before the first reading.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const std::uint64_t first = __rdtsc();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const std::uint64_t second = __rdtsc();
            mhz = TscToMHz(first, second);
        }
        if (mhz > 0)
            return mhz;
    }
#endif
    return reportedMHz(cpuinfo);
}

} // namespace TavoUnit
