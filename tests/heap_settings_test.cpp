// The allocator's settings for the player's threads: memory the decoders free is shared by the
// threads that come after them, and what a recording let go freed goes back to the system.
#include "playback/heap_settings.h"

#include <QFile>
#include <QTest>

#include <cstdlib> // defines __GLIBC__ where it is glibc

#if defined(__GLIBC__)
#include <malloc.h>

#include <barrier>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>
#include <vector>
#endif

class HeapSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
#if !defined(__GLIBC__)
        QSKIP("the allocator's settings are glibc's");
#else
        setUpHeap();
#endif
    }

#if defined(__GLIBC__)
    void threadsShareTwoArenas() {
        // Eight threads allocating at once, as a video's decoder threads do.
        constexpr int kThreads = 8;
        std::barrier together(kThreads + 1);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&together] {
                void* block = std::malloc(1000);
                together.arrive_and_wait(); // all of them hold their block
                together.arrive_and_wait(); // the arenas were counted
                std::free(block);
            });
        }
        together.arrive_and_wait();
        const int arenas = arenaCount();
        together.arrive_and_wait();
        for (std::thread& thread : threads)
            thread.join();
        QVERIFY2(arenas >= 1 && arenas <= 2, qPrintable(QStringLiteral("%1 arenas").arg(arenas)));
    }

    void freedMemoryGoesBackToTheSystem() {
        // 100 MB of a video's buffers freed under a block still held: the allocator keeps them.
        constexpr size_t kBlock = 64 * 1024;
        std::vector<void*> blocks;
        for (int i = 0; i < 1600; ++i) {
            blocks.push_back(std::malloc(kBlock));
            std::memset(blocks.back(), 1, kBlock);
        }
        void* held = std::malloc(kBlock);
        std::memset(held, 1, kBlock);
        for (void* block : blocks)
            std::free(block);
        const double before = residentMb();
        returnFreedMemory();
        const double after = residentMb();
        std::free(held);
        QVERIFY2(before - after >= 80, qPrintable(QStringLiteral("%1 MB → %2 MB").arg(before).arg(after)));
    }
#endif

private:
#if defined(__GLIBC__)
    static double residentMb() {
        QFile status(QStringLiteral("/proc/self/statm"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        return status.readAll().split(' ').value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576;
    }

    // The arenas malloc_info reports: one <heap> element each.
    static int arenaCount() {
        char* text = nullptr;
        size_t size = 0;
        FILE* stream = open_memstream(&text, &size);
        if (!stream)
            return -1;
        malloc_info(0, stream);
        std::fclose(stream);
        const int count = int(QByteArray(text, qsizetype(size)).count("<heap nr="));
        std::free(text);
        return count;
    }
#endif
};

QTEST_GUILESS_MAIN(HeapSettingsTest)
#include "heap_settings_test.moc"
