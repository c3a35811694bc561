// The confirmation sub-page without a device: the rows by security mode, the two layouts, the
// captions by mode, the saved file's bytes and the printed page.
#include "wlprofile_fixture.h"

#include "controls/smallcontrols.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

namespace {

constexpr std::uint32_t Ip(int a, int b, int c, int d)
{
    // Each octet is widened to uint32 before shifting, because 192 << 24 done in int would
    // overflow a signed int.
    return std::uint32_t(a) << 24 | std::uint32_t(b) << 16 | std::uint32_t(c) << 8 | std::uint32_t(d);
}

// A paint device whose engine records every text drawn: where (baseline), what, in which font.
class CRecordingEngine : public QPaintEngine
{
public:
    // One record per drawTextItem call, so the print tests can check each line's position, text
    // and font separately.
    struct TText
    {
        QPointF baseline;
        QString text;
        QFont font;
    };
    // Claiming every feature makes QPainter hand its calls straight to this engine instead of
    // emulating missing features some other way.
    CRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    // Counts the documents started: ExpectPage requires exactly one, and a cancelled print must
    // leave it at zero. Returning true lets the painter go on.
    bool begin(QPaintDevice*) override
    {
        ++begins;
        return true;
    }
    bool end() override { return true; }
    // Keeps only the latest font; each text drawn afterwards is stamped with it, which is how the
    // tests see the 10-point font.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyFont) {
            font = state.font();
        }
    }
    // A required override; pictures are dropped, so only text reaches the record.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
    // p is the start of the baseline, not the top of the text; ExpectPage subtracts the ascent to
    // get the line's top.
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        texts.push_back({ p, item.text(), font });
    }
    Type type() const override { return QPaintEngine::User; }

    // Every text in drawing order; ExpectPage compares it index by index with the expected lines.
    std::vector<TText> texts;
    // The current font, updated by updateState and copied into each TText.
    QFont font;
    // Number of begin calls.
    int begins = 0;
};

// The device the confirm page prints to while PrintDeviceOverride returns it; all its painting
// lands in the recording engine.
class CRecordingDevice : public QPaintDevice
{
public:
    // paintEngine() is const but must return a writable engine, hence the mutable member below.
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable CRecordingEngine engine;

protected:
    // An A4 page at 600 dots per inch.
    int metric(PaintDeviceMetric m) const override
    {
        // The pixel size follows from the millimetres at 600 dots per inch: 210 / 25.4 * 600 ≈
        // 4960 wide and 297 / 25.4 * 600 ≈ 7016 high.
        switch (m) {
        case PdmWidth:
            return 4960;
        case PdmHeight:
            return 7016;
        case PdmWidthMM:
            return 210;
        case PdmHeightMM:
            return 297;
        case PdmNumColors:
            // The largest int, so the device counts as full colour.
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 600;
        // A ratio of 1 keeps logical and device pixels equal, so the positions the engine records
        // are in device dots.
        case PdmDevicePixelRatio:
            return 1;
        // The scaled ratio is the ratio times Qt's scale factor; with a ratio of 1 it is that
        // factor itself.
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            // Any other metric reads as zero.
            return 0;
        }
    }
};

} // namespace

// Fixes the addresses, SSID and wireless mode every confirm test reads, and adds helpers to set
// WEP or WPA-PSK security and to reach the page.
class ConfirmTest : public WlWizardTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first so these values are written over whatever it leaves in g_Var.
        WlWizardTest::SetUp();
        g_Var.NewIPConfig.LAN_IP = Ip(192, 168, 1, 20);
        g_Var.NewIPConfig.LAN_NETMASK = Ip(255, 255, 255, 0);
        g_Var.NewIPConfig.LAN_GATEWAY = Ip(192, 168, 1, 1);
        std::strcpy(g_Var.NewWlConfig.WL_SSID, "office");
        // The case tables expect this mode to read "2.4GHz 802.11 b/g/n mixed mode";
        // RowsAreRefilledOnEveryForwardEntry swaps it for a mode with no text.
        g_Var.NewWlConfig.WL_MODE = 9;
    }
    void SetWpa()
    {
        // With these values the rows tests expect "WPA-PSK", "WPA2 Only", "AES" and the passphrase
        // as the key.
        g_Var.NewWlConfig.WL_SECURITY_MODE = 2;
        g_Var.NewWlConfig.WL_WPA_MODE = 1;
        g_Var.NewWlConfig.WL_WPA_CIPHER = 1;
        std::strcpy(g_Var.NewWlConfig.WL_WPA_PSK, "passphrase1");
    }
    void SetWep()
    {
        // With these values the rows tests expect "WEP", "128 bit", "Shared" and the 26-character
        // key.
        g_Var.NewWlConfig.WL_SECURITY_MODE = 1;
        g_Var.NewWlConfig.WL_WEPKEY_LEN = 1;
        g_Var.NewWlConfig.WL_AUTH_MODE = 1;
        std::strcpy(g_Var.NewWlConfig.WL_WEPKEY, "0123456789ABCDEF0123456789");
    }
    // The host on the confirmation page, entered forward from the security page.
    TFrameWlProfConfirm* EnterConfirm()
    {
        // The page is reached forward through the security page, because a forward entry is when
        // it fills its rows. EXPECT_TRUE lets a failed step be reported while the page pointer is
        // still returned.
        EnterHost();
        EXPECT_TRUE(host->ShowSubPage(host->FrameWlProfSecurity1, WZ_DIR_FORWARD));
        EXPECT_TRUE(host->ShowSubPage(host->FrameWlProfConfirm1, WZ_DIR_FORWARD));
        return host->FrameWlProfConfirm1;
    }
    static QByteArray ReadAll(const QString& path)
    {
        // A file that cannot be opened reads as empty, so a missing file fails the byte
        // comparisons instead of stopping the test.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// One security mode and the texts the three detail rows and the security row must show for it.
struct TRowsCase
{
    // Becomes the test's name suffix through the generator lambda in INSTANTIATE_TEST_SUITE_P.
    const char* name;
    int security;
    const char* rows[3][2]; // caption, value of the three detail rows
    const char* securityText;
};

class ConfirmRowsTest : public ConfirmTest, public ::testing::WithParamInterface<TRowsCase>
{
};

TEST_P(ConfirmRowsTest, DetailRowsFollowSecurityMode)
{
    const TRowsCase& c = GetParam();
    // Only modes 1 and 2 get their full key settings; any other mode is set alone, leaving the WEP
    // and WPA fields as the fixture left them.
    if (c.security == 1) {
        SetWep();
    } else if (c.security == 2) {
        SetWpa();
    } else {
        g_Var.NewWlConfig.WL_SECURITY_MODE = c.security;
    }
    auto* page = EnterConfirm();
    EXPECT_EQ(page->LblIP->text(), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(page->LblMask->text(), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(page->LblGateway->text(), QStringLiteral("192.168.1.1"));
    EXPECT_EQ(page->LblSSID->text(), QStringLiteral("office"));
    EXPECT_EQ(page->LblWirelessMode->text(), QStringLiteral("2.4GHz 802.11 b/g/n mixed mode"));
    EXPECT_EQ(page->LblSecurity->text(), QString::fromLatin1(c.securityText));
    // Captions and values in matching order, so row i pairs captions[i] with values[i].
    QLabel* captions[] = { page->LbInfo1, page->LbInfo2, page->LbInfo3 };
    QLabel* values[] = { page->LblInfo1, page->LblInfo2, page->LblInfo3 };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(captions[i]->text(), QString::fromLatin1(c.rows[i][0])) << i;
        EXPECT_EQ(values[i]->text(), QString::fromLatin1(c.rows[i][1])) << i;
    }
}

// Mode 0 and the unknown mode 5 both clear all three rows, and only mode 5 also leaves the
// security text empty.
INSTANTIATE_TEST_SUITE_P(Modes, ConfirmRowsTest,
    ::testing::Values(TRowsCase { "None", 0, { { "", "" }, { "", "" }, { "", "" } }, "None" },
        TRowsCase { "Wep", 1,
            { { "WEP Key Length:", "128 bit" }, { "Authentication:", "Shared" },
                { "Key:", "0123456789ABCDEF0123456789" } },
            "WEP" },
        TRowsCase { "WpaPsk", 2,
            { { "WPA Mode:", "WPA2 Only" }, { "Cipher Type:", "AES" }, { "Key:", "passphrase1" } },
            "WPA-PSK" },
        TRowsCase { "Unknown", 5, { { "", "" }, { "", "" }, { "", "" } }, "" }),
    [](const ::testing::TestParamInfo<TRowsCase>& info) { return std::string(info.param.name); });

// The rows are not kept from an earlier visit: after going back and changing the settings,
// entering forward again must clear them.
TEST_F(ConfirmTest, RowsAreRefilledOnEveryForwardEntry)
{
    SetWpa();
    auto* page = EnterConfirm();
    ASSERT_FALSE(page->LbInfo3->text().isEmpty());
    g_Var.NewWlConfig.WL_SECURITY_MODE = 0;
    // A mode with no text, so the wireless-mode label must come out empty, not keep the old text.
    g_Var.NewWlConfig.WL_MODE = 42; // no text
    // Back to the security page, then forward again, the same way a user would enter it twice.
    ASSERT_TRUE(host->ShowSubPage(host->FrameWlProfSecurity1, WZ_DIR_BACK));
    ASSERT_TRUE(host->ShowSubPage(page, WZ_DIR_FORWARD));
    EXPECT_TRUE(page->LbInfo3->text().isEmpty());
    EXPECT_TRUE(page->LblInfo3->text().isEmpty());
    EXPECT_TRUE(page->LblWirelessMode->text().isEmpty());
}

// A device mode and method, whether the network section is shown, and the wireless heading and
// Next caption expected.
struct TLayoutCase
{
    const char* name;
    int deviceMode;
    int wlMethod;
    bool network;
    const char* heading;
    const char* next;
};

class ConfirmLayoutTest : public ConfirmTest, public ::testing::WithParamInterface<TLayoutCase>
{
};

TEST_P(ConfirmLayoutTest, SectionsAndCaptionsByMode)
{
    const TLayoutCase& c = GetParam();
    g_Var.DeviceMode = c.deviceMode;
    g_Var.WlMethod = c.wlMethod;
    SetWpa();
    auto* page = EnterConfirm();
    // isVisibleTo(page) asks about the page's own settings, so the answer does not depend on
    // whether the top window is shown.
    EXPECT_EQ(page->LbNetworkInfo->isVisibleTo(page), c.network);
    for (QLabel* l :
        { page->LbIP, page->LblIP, page->LbMask, page->LblMask, page->LbGateway, page->LblGateway }) {
        EXPECT_EQ(l->isVisibleTo(page), c.network) << l->objectName().toStdString();
    }
    EXPECT_EQ(page->LbWirelessInfo->text(), QString::fromLatin1(c.heading));
    EXPECT_EQ(page->BtnNext->text(), QString::fromLatin1(c.next));
    // Hidden: the wireless heading takes the network heading's place.
    if (!c.network) {
        // With the network section hidden, the wireless heading moves up to the network heading's
        // y.
        EXPECT_EQ(page->LbWirelessInfo->y(), page->LbNetworkInfo->y());
    } else {
        EXPECT_GT(page->LbWirelessInfo->y(), page->LblGateway->y());
    }
    // The wireless rows keep their order at equal spacing, captions level with their values.
    QLabel* rows[] = { page->LbWirelessInfo, page->LbSSID, page->LbWirelessMode, page->LbSecurity,
        page->LbInfo1, page->LbInfo2, page->LbInfo3 };
    // The spacing is taken from the SSID and wireless-mode rows, then every pair from the heading
    // down to the third detail row must match it.
    const int step = rows[2]->y() - rows[1]->y();
    EXPECT_GT(step, 0);
    for (int i = 2; i < 7; ++i) {
        EXPECT_EQ(rows[i]->y() - rows[i - 1]->y(), step) << i;
    }
    EXPECT_EQ(page->LblInfo3->y(), page->LbInfo3->y());
    // The last detail row must end above the confirmation message.
    EXPECT_LE(page->LbInfo3->geometry().bottom(), page->LbComfirmMsg->y());
}

// Only the access point case and the manual bridge method show the network section; every bridge
// case reads "Wireless Profile" and "Connect".
INSTANTIATE_TEST_SUITE_P(Modes, ConfirmLayoutTest,
    ::testing::Values(TLayoutCase { "AccessPoint", 1, 1, true, "Wireless Settings", "Configure" },
        TLayoutCase { "BridgeChosenAp", 2, 1, false, "Wireless Profile", "Connect" },
        TLayoutCase { "BridgeManual", 2, 2, true, "Wireless Profile", "Connect" },
        TLayoutCase { "BridgeWps", 2, 0, false, "Wireless Profile", "Connect" }),
    [](const ::testing::TestParamInfo<TLayoutCase>& info) { return std::string(info.param.name); });

TEST_F(ConfirmTest, SsidKeepsAmpersandAndEndsWithEllipsisWhenLong)
{
    std::strcpy(g_Var.NewWlConfig.WL_SSID, "Dock&Yard");
    auto* page = EnterConfirm();
    // Shown at its full width the SSID keeps its '&' as a literal character, with no mnemonic
    // taken from it.
    EXPECT_EQ(page->LblSSID->ShownText(page->LblSSID->width()), QStringLiteral("Dock&Yard"));
    EXPECT_TRUE(page->LblSSID->EllipsisEnd());
    // 30 pixels is too narrow for the SSID, so it must be cut and end in the Unicode ellipsis or
    // three dots.
    const QString shortened = page->LblSSID->ShownText(30);
    EXPECT_TRUE(shortened.endsWith(QChar(0x2026)) || shortened.endsWith(QStringLiteral("...")))
        << shortened.toStdString();
}

// --- Save ------------------------------------------------------------------------------------

TEST_F(ConfirmTest, SavedFileHoldsTheExactTextInAccessPointMode)
{
    SetWpa();
    auto* page = EnterConfirm();
    const QString path = m_dir.filePath(QStringLiteral("settings.txt"));
    // The dialog seam answers the next save dialog with this path; with nothing queued it answers
    // as cancelled.
    DialogSeam::QueueSaveFileName(path);
    Click(page->BtnSave);
    ASSERT_EQ(DialogSeam::Shown().size(), 1);
    EXPECT_EQ(DialogSeam::Shown()[0].kind, DialogSeam::Kind::Save);
    EXPECT_EQ(DialogSeam::Shown()[0].text, QStringLiteral("Text File(*.txt)"));
    // Lines end in CR LF, detail lines are indented by one tab, and "SSID" has no colon while the
    // other captions do.
    EXPECT_EQ(ReadAll(path),
        QByteArray("Network Settings\r\n"
                   "\tIP Address: 192.168.1.20\r\n"
                   "\tSubnet: 255.255.255.0\r\n"
                   "\tGateway: 192.168.1.1\r\n"
                   "Wireless Settings\r\n"
                   "\tSSID office\r\n"
                   "\tWireless Mode: 2.4GHz 802.11 b/g/n mixed mode\r\n"
                   "\tSecurity Mode: WPA-PSK\r\n"
                   "\tWPA Mode: WPA2 Only\r\n"
                   "\tCipher Type: AES\r\n"
                   "\tKey: passphrase1\r\n"));
}

TEST_F(ConfirmTest, BridgeProfileWithoutSecuritySavesOnlyWirelessRows)
{
    g_Var.DeviceMode = DEVICE_WBRIDGE;
    g_Var.WlMethod = 1;
    g_Var.NewWlConfig.WL_SECURITY_MODE = 0;
    // The SSID's non-ASCII bytes must come back unchanged in the saved file.
    std::strcpy(g_Var.NewWlConfig.WL_SSID, "Caf\xc3\xa9");
    auto* page = EnterConfirm();
    const QString path = m_dir.filePath(QStringLiteral("bridge")); // no extension typed
    DialogSeam::QueueSaveFileName(path);
    Click(page->BtnSave);
    // A name without an extension gets ".txt", and no file is written under the bare name.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(ReadAll(path + QStringLiteral(".txt")),
        QByteArray("Wireless Profile\r\n"
                   "\tSSID Caf\xc3\xa9\r\n"
                   "\tWireless Mode: 2.4GHz 802.11 b/g/n mixed mode\r\n"
                   "\tSecurity Mode: None\r\n"));
}

TEST_F(ConfirmTest, SaveOverwritesAndKeepsAnotherExtension)
{
    SetWep();
    auto* page = EnterConfirm();
    const QString path = m_dir.filePath(QStringLiteral("settings.cfg"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Longer than the new text, so stale bytes would be left at the end if the file were not
        // truncated.
        f.write(QByteArray(4000, 'x'));
    }
    DialogSeam::QueueSaveFileName(path);
    Click(page->BtnSave);
    const QByteArray bytes = ReadAll(path);
    EXPECT_TRUE(bytes.startsWith("Network Settings\r\n"));
    EXPECT_TRUE(bytes.endsWith("\tWEP Key Length: 128 bit\r\n\tAuthentication: Shared\r\n"
                               "\tKey: 0123456789ABCDEF0123456789\r\n"));
    EXPECT_FALSE(bytes.contains("xxxx")); // emptied first
}

TEST_F(ConfirmTest, CancelledOrUnopenableSaveDoesNothingAndShowsNothing)
{
    auto* page = EnterConfirm();
    // With no name queued, the seam answers cancelled: the page must not write or show anything.
    Click(page->BtnSave); // the seam answers "cancelled"
    // The folder does not exist, so the file cannot be opened; unlike the full disk, this is not
    // reported.
    const QString folder = m_dir.filePath(QStringLiteral("no-such-folder/settings.txt"));
    DialogSeam::QueueSaveFileName(folder);
    Click(page->BtnSave);
    EXPECT_FALSE(QFileInfo::exists(folder));
    // Only the two save dialogs: no message box.
    ASSERT_EQ(DialogSeam::Shown().size(), 2);
    EXPECT_EQ(DialogSeam::Shown()[0].kind, DialogSeam::Kind::Save);
    EXPECT_EQ(DialogSeam::Shown()[1].kind, DialogSeam::Kind::Save);
    // Either way the wizard stays on the confirmation sub-page.
    EXPECT_EQ(SubPageName(), "FrameWlProfConfirm1");
}

// The chosen name and the file it stands for.
TEST_F(ConfirmTest, SaveNamesGetTxtOnlyWithoutAnExtension)
{
    auto* page = EnterConfirm();
    // The folder must exist for "v1.2/inner" to be saved inside it.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("v1.2")));
    const struct
    {
        const char* chosen;
        const char* saved;
    } cases[] = { { "plain", "plain.txt" }, { "dotted.", "dotted.txt" }, { "dots..", "dots.txt" },
        { "kept.cfg", "kept.cfg" }, { "v1.2/inner", "v1.2/inner.txt" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        DialogSeam::QueueSaveFileName(m_dir.filePath(QString::fromLatin1(c.chosen)));
        Click(page->BtnSave);
        EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QString::fromLatin1(c.saved))));
    }
    // Confirms the trailing dot was removed and not kept in front of ".txt".
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("dotted..txt"))));
    EXPECT_EQ(DialogSeam::Shown().size(), 5); // the save dialogs only
}

// A file opened but not written in full (a full disk) is reported; the page stays.
TEST_F(ConfirmTest, SaveToAFullDiskIsReported)
{
    // On Linux /dev/full can be opened, but every write to it fails with "no space", which stands
    // for a full disk.
    if (!QFileInfo::exists(QStringLiteral("/dev/full"))) {
        GTEST_SKIP() << "no full device";
    }
    auto* page = EnterConfirm();
    const QString path = m_dir.filePath(QStringLiteral("full.txt"));
    // The link gives the device a ".txt" name, so the save opens it without adding an extension.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), path));
    DialogSeam::QueueSaveFileName(path);
    Click(page->BtnSave);
    // The save dialog, then one information box with the failure.
    ASSERT_EQ(DialogSeam::Shown().size(), 2);
    EXPECT_EQ(DialogSeam::Shown()[1].kind, DialogSeam::Kind::Info);
    EXPECT_EQ(DialogSeam::Shown()[1].text, QStringLiteral("Unable to save the settings to the file."));
    EXPECT_EQ(SubPageName(), "FrameWlProfConfirm1");
}

// --- Print -----------------------------------------------------------------------------------

class ConfirmPrintTest : public ConfirmTest
{
protected:
    void SetUp() override
    {
        ConfirmTest::SetUp();
        // Printing draws into the recording device instead of a real printer.
        TFrameWlProfConfirm::PrintDeviceOverride = [this] { return &device; };
    }
    void TearDown() override
    {
        // The override is static and would point at a destroyed fixture's device if it were left
        // set.
        TFrameWlProfConfirm::PrintDeviceOverride = nullptr;
        ConfirmTest::TearDown();
    }
    // Expected lines: (x, top) for each text, from the 10-point font on this device.
    void ExpectPage(const std::vector<std::pair<bool, QString>>& lines)
    {
        // Expected layout: a heading adds 100 dots of space above it and starts at x = 100, other
        // lines start at x = 200, and each line moves down by the font height. For example the
        // first heading's top is 100 and the next line's top is 100 plus one height.
        const auto& texts = device.engine.texts;
        ASSERT_EQ(texts.size(), lines.size());
        ASSERT_FALSE(texts.empty());
        QFont font = texts[0].font;
        EXPECT_EQ(font.pointSize(), 10);
        // Metrics are taken on the device so the 600 dots per inch apply, as they do for the page.
        const QFontMetrics fm(font, &device);
        int y = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const bool heading = lines[i].first;
            if (heading) {
                y += 100;
            }
            EXPECT_EQ(texts[i].text, lines[i].second) << i;
            EXPECT_EQ(texts[i].baseline.x(), heading ? 100 : 200) << i;
            EXPECT_EQ(texts[i].baseline.y() - fm.ascent(), y) << i;
            EXPECT_EQ(texts[i].font.pointSize(), 10) << i;
            y += fm.height();
        }
        EXPECT_EQ(device.engine.begins, 1); // one document, one page
    }
    // Lives as long as the fixture; the override hands out its address.
    CRecordingDevice device;
};

TEST_F(ConfirmPrintTest, AccessPointPageWithWep)
{
    SetWep();
    auto* page = EnterConfirm();
    // The seam accepts the next print dialog, so the page goes on to draw.
    DialogSeam::QueuePrintAccepted(true);
    Click(page->BtnPrint);
    ExpectPage({ { true, QStringLiteral("Network Settings") },
        { false, QStringLiteral("IP Address: 192.168.1.20") },
        { false, QStringLiteral("Subnet: 255.255.255.0") }, { false, QStringLiteral("Gateway: 192.168.1.1") },
        { true, QStringLiteral("Wireless Settings") }, { false, QStringLiteral("SSID office") },
        { false, QStringLiteral("Wireless Mode: 2.4GHz 802.11 b/g/n mixed mode") },
        { false, QStringLiteral("Security Mode: WEP") }, { false, QStringLiteral("WEP Key Length: 128 bit") },
        { false, QStringLiteral("Authentication: Shared") },
        { false, QStringLiteral("Key: 0123456789ABCDEF0123456789") } });
}

TEST_F(ConfirmPrintTest, BridgePageWithoutNetworkSectionOrDetails)
{
    g_Var.DeviceMode = DEVICE_WBRIDGE;
    g_Var.WlMethod = 1;
    g_Var.NewWlConfig.WL_SECURITY_MODE = 0;
    auto* page = EnterConfirm();
    DialogSeam::QueuePrintAccepted(true);
    Click(page->BtnPrint);
    ExpectPage({ { true, QStringLiteral("Wireless Profile") }, { false, QStringLiteral("SSID office") },
        { false, QStringLiteral("Wireless Mode: 2.4GHz 802.11 b/g/n mixed mode") },
        { false, QStringLiteral("Security Mode: None") } });
}

TEST_F(ConfirmPrintTest, CancelledPrintDrawsNothing)
{
    auto* page = EnterConfirm();
    // Nothing is queued, so the print dialog is cancelled: only that dialog is shown and no
    // document is begun.
    Click(page->BtnPrint);
    EXPECT_TRUE(device.engine.texts.empty());
    EXPECT_EQ(device.engine.begins, 0);
    ASSERT_EQ(DialogSeam::Shown().size(), 1);
    EXPECT_EQ(DialogSeam::Shown()[0].kind, DialogSeam::Kind::Print);
}

// --- Settings file captions -----------------------------------------------------------------

class ConfirmTextsTest : public ConfirmTest
{
protected:
    QByteArray IniText() const override
    {
        // CR LF lines as a settings file may have; the "_AP" keys are the ones this test expects
        // to apply under the fixture's mode, and LbKey supplies the caption of the third WPA row.
        return "[TFrameWlProfConfirm]\r\nBtnNext_AP=Write\r\nLbWirelessInfo_AP=Radio\r\nLbKey=Secret:\r\n"
               "LbNetworkInfo=Addresses\r\nLbIP=IP:\r\n";
    }
};

TEST_F(ConfirmTextsTest, CaptionsComeFromThePageSection)
{
    SetWpa();
    auto* page = EnterConfirm();
    EXPECT_EQ(page->BtnNext->text(), QStringLiteral("Write"));
    EXPECT_EQ(page->LbWirelessInfo->text(), QStringLiteral("Radio"));
    EXPECT_EQ(page->LbInfo3->text(), QStringLiteral("Secret:"));
    const QString path = m_dir.filePath(QStringLiteral("out.txt"));
    DialogSeam::QueueSaveFileName(path);
    Click(page->BtnSave);
    const QByteArray bytes = ReadAll(path);
    // The saved file takes its headings and captions from the same section as the labels.
    EXPECT_TRUE(bytes.startsWith("Addresses\r\n\tIP: 192.168.1.20\r\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("Radio\r\n\tSSID office\r\n"));
    EXPECT_TRUE(bytes.endsWith("\tSecret: passphrase1\r\n"));
}

// --- Without a device ------------------------------------------------------------------------

TEST_F(ConfirmTest, WriteWithoutEngineFailsWithOneMessageAndStays)
{
    auto* page = EnterConfirm();
    // Without an engine the write fails at once: one message, no progress window, and the wizard
    // stays on the confirmation sub-page.
    Click(page->BtnNext);
    EXPECT_EQ(DialogSeam::ShownTexts(), QStringList({ QStringLiteral("Unable to connect to the device.") }));
    EXPECT_EQ(CurrentName(), "FrameWlProfile1");
    EXPECT_EQ(SubPageName(), "FrameWlProfConfirm1");
    EXPECT_EQ(page->Progress(), nullptr);
}

TEST_F(ConfirmTest, NonWorkingMovesOnToSuccessAfterTheMessage)
{
    // With NonWorking set, the same single message is shown, and the wizard then goes on to the
    // success page.
    g_Var.NonWorking = true;
    auto* page = EnterConfirm();
    Click(page->BtnNext);
    EXPECT_EQ(DialogSeam::ShownTexts(), QStringList({ QStringLiteral("Unable to connect to the device.") }));
    EXPECT_EQ(CurrentName(), "FrameSuccess1");
}

TEST_F(ConfirmTest, EngineMessagesWithoutWriteAreDropped)
{
    auto* page = EnterConfirm();
    // A reply and a timeout arrive before any write has started; Pump runs the queued events, and
    // the page must ignore both, showing no dialog and opening no progress window.
    form->WndProc(UM_UDP_RECV, OP_GET_CONFIG, 1);
    form->WndProc(UM_UDP_TIMEOUT, OP_WL_SETTING, 0);
    Pump();
    EXPECT_TRUE(DialogSeam::Shown().isEmpty());
    EXPECT_EQ(page->Progress(), nullptr);
    EXPECT_EQ(SubPageName(), "FrameWlProfConfirm1");
}
