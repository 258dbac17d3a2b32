// Where the picture goes and how big: the picture track of a recording, its shown size, the
// docked height, the column's width, the picture window's size, and which OpenGL renderers
// draw by the processor (told by name, or beforehand by what the X server offers).
#include "playback/picture_track.h"
#include "playback/software_renderer.h"
#include "video/video_layout.h"

#include <QtTest>

using Text = std::optional<QString>;
// Registering the optional string and the track list as metatypes lets QTest carry them as data
// columns, with an empty Text standing for a setting that is absent.
Q_DECLARE_METATYPE(Text)
Q_DECLARE_METATYPE(QList<MediaTrack>)

class VideoRulesTest : public QObject {
    Q_OBJECT

private slots:
    void pictureTrack_data() {
        QTest::addColumn<QList<MediaTrack>>("tracks");
        QTest::addColumn<qint64>("chosen"); // 0: none
        QTest::addColumn<QSize>("shown");
        const MediaTrack sound{1, "audio"};
        // The third field set to true is what separates this track from the film. The rows below
        // expect it never to be chosen, even when it is the only video track.
        const MediaTrack cover{2, "video", true, 500, 500};
        const MediaTrack film{3, "video", false, 1280, 720};
        // Stored as 720×576 with a 64/45 pixel shape, it is shown 720 × 64 / 45 = 1024 wide and
        // keeps its 576 height.
        const MediaTrack anamorphic{4, "video", false, 720, 576, 64.0 / 45.0}; // PAL 16:9
        // A 0×0 track is still chosen. Its shown size falls back to 640×360, the 16:9 shape.
        const MediaTrack unknownSize{5, "video", false, 0, 0};
        QTest::newRow("sound only") << QList<MediaTrack>{sound} << qint64(0) << QSize();
        QTest::newRow("an album cover is no picture")
            << QList<MediaTrack>{sound, cover} << qint64(0) << QSize();
        QTest::newRow("the moving picture, not the cover")
            << QList<MediaTrack>{sound, cover, film} << qint64(3) << QSize(1280, 720);
        QTest::newRow("stored pixels stretched to their shape")
            << QList<MediaTrack>{anamorphic, sound} << qint64(4) << QSize(1024, 576);
        QTest::newRow("unknown size counts as 16:9")
            << QList<MediaTrack>{unknownSize} << qint64(5) << QSize(640, 360);
        QTest::newRow("subtitles are no picture") << QList<MediaTrack>{{6, "sub"}} << qint64(0) << QSize();
    }
    // A missing track is compared as id 0 with an empty size, so the "no picture" rows and the
    // chosen-track rows share the same two checks.
    void pictureTrack() {
        QFETCH(QList<MediaTrack>, tracks);
        QFETCH(qint64, chosen);
        QFETCH(QSize, shown);
        const auto track = ::pictureTrack(tracks);
        QCOMPARE(track ? track->id : qint64(0), chosen);
        QCOMPARE(track ? shownPictureSize(*track) : QSize(), shown);
    }

    void dockedHeight_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("columnWidth");
        QTest::addColumn<int>("columnHeight");
        QTest::addColumn<int>("height");
        // The height follows the column width in the picture's shape: 160 × 720 / 1280 = 90. The
        // next row gives 300 × 480 / 640 = 225.
        QTest::newRow("16:9 in the list's width") << QSize(1280, 720) << 160 << 500 << 90;
        QTest::newRow("4:3") << QSize(640, 480) << 300 << 600 << 225;
        // The picture's shape alone would give 300 × 1280 / 720 ≈ 533. It is capped so a third of
        // the 600-high column (200) stays for the list, leaving 400.
        QTest::newRow("a tall picture keeps a third for the list") << QSize(720, 1280) << 300 << 600 << 400;
        QTest::newRow("no picture") << QSize() << 160 << 500 << 0;
    }
    void dockedHeight() {
        QFETCH(QSize, picture);
        QFETCH(int, columnWidth);
        QFETCH(int, columnHeight);
        QFETCH(int, height);
        QCOMPARE(dockedPictureHeight(picture, columnWidth, columnHeight), height);
    }

    void columnWidth_data() {
        QTest::addColumn<Text>("stored");
        QTest::addColumn<int>("workArea");
        QTest::addColumn<int>("width");
        // The stored width is clamped between the list's 160 and half the work area. For example,
        // 900 becomes 1000 / 2 = 500, and 40 becomes 160. Text that is not a number falls back to
        // 160.
        QTest::newRow("nothing stored: the list's width") << Text() << 1000 << 160;
        QTest::newRow("stored") << Text("320") << 1000 << 320;
        QTest::newRow("at most half the work area") << Text("900") << 1000 << 500;
        QTest::newRow("never narrower than the list") << Text("40") << 1000 << 160;
        QTest::newRow("not a number") << Text("宽") << 1000 << 160;
        // Half of a 200 work area is 100, but the list's 160 wins over that upper bound.
        QTest::newRow("a narrow window still has the list") << Text("300") << 200 << 160;
    }
    void columnWidth() {
        QFETCH(Text, stored);
        QFETCH(int, workArea);
        QFETCH(int, width);
        QCOMPARE(dockedColumnWidth(stored, workArea), width);
    }

    void windowSize_data() {
        QTest::addColumn<Text>("width");
        QTest::addColumn<Text>("height");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("size");
        // All rows are measured against the free area of 1280×1000 set below. Without a remembered
        // size, a 1920×1080 picture is limited to half the width, 640, and keeps 16:9 at 640 × 9 /
        // 16 = 360.
        QTest::newRow("the picture's own size") << Text() << Text() << QSize(320, 180) << QSize(320, 180);
        QTest::newRow("a large picture: half the screen, its shape kept")
            << Text() << Text() << QSize(1920, 1080) << QSize(640, 360);
        QTest::newRow("remembered") << Text("400") << Text("250") << QSize(1920, 1080) << QSize(400, 250);
        // A remembered width of 4000 is cut to the full free width, 1280, while the height of 250
        // is kept as stored. Sizes of 10×10 are raised to 160×90.
        QTest::newRow("remembered, larger than the screen")
            << Text("4000") << Text("250") << QSize(320, 180) << QSize(1280, 250);
        QTest::newRow("remembered, too small")
            << Text("10") << Text("10") << QSize(320, 180) << QSize(160, 90);
        // A remembered size is used only when both values are present and numeric. Otherwise, as
        // in the next two rows, the picture's own size is used.
        QTest::newRow("half remembered") << Text("400") << Text() << QSize(320, 180) << QSize(320, 180);
        QTest::newRow("not numbers") << Text("x") << Text("y") << QSize(320, 180) << QSize(320, 180);
        QTest::newRow("a tiny picture") << Text() << Text() << QSize(64, 48) << QSize(160, 90);
    }
    void windowSize() {
        QFETCH(Text, width);
        QFETCH(Text, height);
        QFETCH(QSize, picture);
        QFETCH(QSize, size);
        const QSize screenFreeArea(1280, 1000);
        QCOMPARE(pictureWindowSize(width, height, picture, screenFreeArea), size);
    }

    void softwareRenderer_data() {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("software");
        // Only names of software renderers count as software. An LLVM version inside a hardware or
        // virtual-machine renderer string, as in the AMD and SVGA3D rows, does not. An empty name
        // counts as hardware.
        QTest::newRow("Mesa llvmpipe") << "llvmpipe (LLVM 15.0.6, 256 bits)" << true;
        QTest::newRow("Mesa softpipe") << "softpipe" << true;
        QTest::newRow("a software rasteriser by name") << "Software Rasterizer" << true;
        QTest::newRow("old Mesa swrast") << "Mesa X11 swrast" << true;
        QTest::newRow("an Intel chip") << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << false;
        QTest::newRow("an AMD chip") << "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)"
                                     << false;
        QTest::newRow("NVIDIA") << "NVIDIA GeForce GTX 1060/PCIe/SSE2" << false;
        QTest::newRow("virtual machine's 3D") << "SVGA3D; build: RELEASE;  LLVM;" << false;
        QTest::newRow("unknown") << "" << false;
    }
    void softwareRenderer() {
        QFETCH(QString, renderer);
        QFETCH(bool, software);
        QCOMPARE(isSoftwareRenderer(renderer), software);
    }

    void onlySoftwareOpenGL_data() {
        QTest::addColumn<QStringList>("extensions");
        QTest::addColumn<QByteArray>("alwaysSoftware");
        QTest::addColumn<bool>("software");
        // The Xvfb list has no DRI2, DRI3 or Present, so it counts as software only. Adding either
        // DRI extension, or the NV-GLX pair, makes hardware possible.
        const QStringList xvfb{"BIG-REQUESTS", "Composite", "GLX", "MIT-SHM", "RANDR", "XVideo"};
        const QStringList xorg = xvfb + QStringList{"DRI2", "DRI3", "Present"};
        QTest::newRow("Xvfb: GLX without direct rendering") << xvfb << QByteArray() << true;
        QTest::newRow("Xorg on a graphics card") << xorg << QByteArray() << false;
        QTest::newRow("only DRI2") << (xvfb + QStringList{"DRI2"}) << QByteArray() << false;
        QTest::newRow("NVIDIA's driver")
            << (xvfb + QStringList{"NV-GLX", "NV-CONTROL"}) << QByteArray() << false;
        // When no extensions could be read, the answer is software.
        QTest::newRow("no extensions read") << QStringList() << QByteArray() << true;
        // A yes-value in alwaysSoftware, "1" or " TRUE", forces software even on the Xorg list.
        // "0" and unrecognised words like "llvmpipe" leave the extensions to decide.
        QTest::newRow("software asked for") << xorg << QByteArray("1") << true;
        QTest::newRow("asked as Mesa reads yes") << xorg << QByteArray(" TRUE") << true;
        QTest::newRow("asked for no") << xorg << QByteArray("0") << false;
        QTest::newRow("a value Mesa ignores") << xorg << QByteArray("llvmpipe") << false;
        // "DRI3X" is not mistaken for DRI3, so this list still counts as software.
        QTest::newRow("an extension's name is matched whole")
            << (xvfb + QStringList{"DRI3X"}) << QByteArray() << true;
    }
    void onlySoftwareOpenGL() {
        QFETCH(QStringList, extensions);
        QFETCH(QByteArray, alwaysSoftware);
        QFETCH(bool, software);
        QCOMPARE(::onlySoftwareOpenGL(extensions, alwaysSoftware), software);
    }
};

// These checks run with no QApplication, calling the layout and renderer functions directly
// without widgets or windows.
QTEST_APPLESS_MAIN(VideoRulesTest)
#include "video_rules_test.moc"
