// The allocator's settings for the player's threads: memory the decoders free is shared by the
// threads that come after them, and a picture's block goes back to the system when it is freed.
#include "shell/heap_settings.h"

#include <QTest>

#include <cstdlib> // defines __GLIBC__ where it is glibc

#if defined(__GLIBC__)
#include <malloc.h>

#include <barrier>
#include <cstdio>
#include <thread>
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

    void freedPictureGoesBackToTheSystem_data() {
        QTest::addColumn<int>("kilobytes");
        QTest::newRow("a small picture's plane") << 130;
        QTest::newRow("a 1280 x 720 picture") << 1350;
        QTest::newRow("a 1920 x 1080 picture") << 3040;
    }

    void freedPictureGoesBackToTheSystem() {
        QFETCH(int, kilobytes);
        // A block as large freed before it would make glibc keep the next one in its arena.
        std::free(std::malloc(size_t(kilobytes) * 1024));
        const size_t mappedBefore = mallinfo2().hblkhd;
        void* picture = std::malloc(size_t(kilobytes) * 1024);
        const size_t mapped = mallinfo2().hblkhd - mappedBefore;
        std::free(picture);
        QVERIFY2(mapped >= size_t(kilobytes) * 1024, "the block was kept in an arena, not mapped on its own");
        QCOMPARE(mallinfo2().hblkhd, mappedBefore);
    }
#endif

private:
#if defined(__GLIBC__)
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
