// Peak memory while reassembling the largest file a satellite can send: 65535 fragments of
// 217 bytes (14 221 095 bytes), through the decoder's FileDownload. Prints, per case, the peak
// resident memory before and after, in MiB (the peak of this process, which only grows, so the
// cases run in increasing order of need, each in a fresh process if their order matters:
//   build/bench/download_memory custom|partial|spectrum).
//
// custom:   every fragment, a file of unknown type: written as it is
// partial:  the last fragment missing: written as a ".partial" file of hexadecimal lines
// spectrum: every fragment of a spectrum file: its readable dump (14 million lines)

#include "filedownload.h"

#include "obcenums.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int fragmentCount = 65535;
constexpr int fragmentBytes = 217;
constexpr uint32_t fileBytes = uint32_t{fragmentCount} * fragmentBytes;

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const char *which = argc > 1 ? argv[1] : "custom";
    const bool spectrum = std::strcmp(which, "spectrum") == 0;
    const bool partial = std::strcmp(which, "partial") == 0;
    if (!spectrum && !partial && std::strcmp(which, "custom") != 0) {
        std::fprintf(stderr, "usage: download_memory custom|partial|spectrum\n");
        return 2;
    }
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QTemporaryDir folder;
    const double before = peakMiB();
    {
        const PartialFile::Entry entry{
            "big", static_cast<uint16_t>(fragmentCount),
            static_cast<uint8_t>(spectrum ? t1obc::FileType_Spectrum : t1obc::FileType_Custom),
            fileBytes, 0};
        FileDownload download(folder.filePath(QStringLiteral("big")), entry);
        QByteArray fragment(fragmentBytes, '\x40');
        const int sent = partial ? fragmentCount - 1 : fragmentCount;
        for (int index = 0; index < sent; ++index) {
            fragment[0] = static_cast<char>(index);
            download.addFragment(static_cast<uint16_t>(index), fragment);
        }
        const double collected = peakMiB();
        download.finish();
        std::printf("%s: peak %.1f MiB before, %.1f MiB with the fragments collected, %.1f MiB "
                    "after writing\n",
                    which, before, collected, peakMiB());
    }
    return 0;
}
