/*
 * Implements the walk fixture and the loopback packet capture. SetUp copies the shipped settings
 * and licence into a temporary directory and points the globals at them. It then creates the
 * program's windows and shows the launcher until the wizard sits on its licence page. The
 * RunWizard variants schedule the walk with a zero-delay timer on the wizard, then trigger the
 * start, so the walk runs inside the wizard's modal showing. Each click helper processes events
 * afterwards, so the next step sees the result. Shot and TakeShownTexts keep counters into the
 * dialog seam's records, so each call handles only what came after the previous call.
 */
#include "e2e_fixture.h"

#include "app/globalvar.h"
#include "controls/imagebuttons.h"
#include "controls/sortlistview.h"
#include "launcher/formautorun.h"
#include "launcher/framelicense.h"
#include "launcher/frametutorial.h"
#include "launcher/frametutorial2.h"
#include "pages/formwpssurvey.h"
#include "pages/framedevlist.h"
#include "pages/framepassword.h"
#include "pages/framewlmodesel.h"
#include "platform/core/clock.h"
#include "platform/core/notify.h"
#include "platform/core/timer.h"
#include "platform/ui/dialogs.h"
#include "protocol/formudp.h"
#include "protocol/udpmessages.h"
#include "shell/formmain.h"
#include "shell/framebase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace e2e {

// ---------------------------------------------------------------------------------------------
// CLoopbackCapture
// ---------------------------------------------------------------------------------------------

CLoopbackCapture::CLoopbackCapture(const char* adapter)
{
    // When the namespace cannot be entered, m_fd stays -1, so Active() is false and Payloads()
    // returns an empty list.
    if (!pagetest::EnterPrivateNetwork()) {
        return; // never listen on the host's interfaces
    }
    // A SOCK_DGRAM packet socket strips the link-layer header, so every read starts at the IPv4
    // header. Nonblocking lets Payloads() drain the queue without ever waiting.
    m_fd = ::socket(AF_PACKET, SOCK_DGRAM | SOCK_NONBLOCK, htons(ETH_P_IP));
    if (m_fd < 0) {
        return;
    }
    sockaddr_ll at {};
    at.sll_family = AF_PACKET;
    at.sll_protocol = htons(ETH_P_IP);
    at.sll_ifindex = int(if_nametoindex(adapter));
    // On failure the descriptor is closed and reset to -1, so the destructor does not close it a
    // second time and Active() reports false.
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CLoopbackCapture::~CLoopbackCapture()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

// Each call drains whatever is queued and appends it, so the result grows across calls. The
// reference points at the member, so it stays valid as long as the capture object lives.
const std::vector<QByteArray>& CLoopbackCapture::Payloads()
{
    if (m_fd < 0) {
        return m_payloads;
    }
    // 70000 bytes exceeds the largest IPv4 packet (65535), so no datagram is cut short.
    QByteArray buf(70000, '\0');
    for (;;) {
        const ssize_t n = ::recv(m_fd, buf.data(), size_t(buf.size()), 0);
        // On the nonblocking socket recv fails once the queue is empty, which ends the drain.
        if (n <= 0) {
            break;
        }
        const auto* ip = reinterpret_cast<const iphdr*>(buf.constData());
        // Runts shorter than an IP header and non-UDP packets are skipped.
        if (n < qsizetype(sizeof(iphdr)) || ip->protocol != IPPROTO_UDP) {
            continue;
        }
        // ihl counts 32-bit words: ihl 5 means a 20-byte header, so the UDP header starts at 20
        // and the payload at 28.
        const qsizetype ihl = qsizetype(ip->ihl) * 4;
        if (n < ihl + qsizetype(sizeof(udphdr))) {
            continue;
        }
        // The payload runs from after both headers to the received length. For example, n 60 with
        // ihl 20 gives mid(28, 32). The UDP length field is not consulted.
        m_payloads.push_back(buf.mid(ihl + qsizetype(sizeof(udphdr)), n - ihl - qsizetype(sizeof(udphdr))));
    }
    return m_payloads;
}

// ---------------------------------------------------------------------------------------------
// CWalkFixture
// ---------------------------------------------------------------------------------------------

void CWalkFixture::SetUp()
{
    // The result is ignored here: the walk also runs outside the namespace, and the capture and
    // the static-address test check for it themselves.
    pagetest::EnterPrivateNetwork();
    qputenv("QRX_ADAPTERS", "lo");
    // Tests may change Scale in their constructor. StartDevices passes the same value to the
    // emulator, so both sides share one time scale.
    SetTimeScale(Scale);
    // A fatal failure here returns from SetUp, and gtest then skips the test body.
    ASSERT_TRUE(m_dir.isValid());
    {
        // The disc's settings file and licence, as a newcomer's run has them.
        QFile shipped(QStringLiteral(QRX_SOURCE_DIR "/dist/qrx-setup.ini"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(shipped.readAll());
        // NonWorking is read here, so it must be set before SetUp runs. The switch only takes
        // effect when the shipped file contains exactly "NonWorking=0".
        if (NonWorking) {
            text.replace(QStringLiteral("NonWorking=0"), QStringLiteral("NonWorking=1"));
        }
        QFile ini(m_dir.filePath(QStringLiteral("qrx-setup.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text.toUtf8());
        ASSERT_TRUE(QFile::copy(QStringLiteral(QRX_SOURCE_DIR "/dist/License.rtf"),
            m_dir.filePath(QStringLiteral("License.rtf"))));
    }
    // g_Var is process-wide, so state left by an earlier test in the same run is reset before and
    // after loading the copied settings.
    g_Var.LicenseAccepted = false;
    g_Var.InitFrom(m_dir.filePath(QStringLiteral("qrx-setup")));
    g_Var.Password.clear();

    DialogSeam::Reset();
    DialogSeam::Enable(true);
    InstallSimpleMessageBox();
    // These counters are offsets into the dialog seam's records and the screenshot numbering, and
    // they restart with each test.
    m_shownSeen = 0;
    m_shotBoxes = 0;
    m_shotNo = 0;
    // Parameterised test names contain '/', which would act as a path separator inside the
    // screenshot file name.
    if (ShotPrefix.isEmpty()) {
        ShotPrefix = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())
                         .replace(u'/', u'_');
    }

    m_apsim = std::make_unique<CApsim>();
    m_windows = std::make_unique<CQrxWindows>();
    CreateQrxWindows(*m_windows);
    // Later code posts wizard messages to ApplicationMainWindow(), so the launcher must be that
    // window.
    ASSERT_EQ(ApplicationMainWindow(), static_cast<QObject*>(m_windows->Launcher.get()));
    m_windows->Launcher->show();
    ProcessEvents(); // the wizard's first WZ_NEXT: the licence page
    ASSERT_EQ(Main()->CurrentPage, Main()->FrameLicense1);
    // The wizard is not visible yet, so Shot falls back to grabbing the launcher.
    Shot(QStringLiteral("FormAutorun"));
}

void CWalkFixture::TearDown()
{
    // A wizard left showing is closed first, so its modal loop ends before its windows are
    // destroyed.
    if (Main() && Main()->isVisible()) {
        Main()->done(mrCancel);
    }
    m_windows.reset(); // the engine logs out while the emulator still runs
    // Delivers what the destroyed windows posted before the emulator stops.
    ProcessEvents();
    // Null when SetUp failed before creating the emulator.
    if (m_apsim) {
        m_apsim->Stop();
    }
    SetSimpleMessageHandler({});
    DialogSeam::Reset();
    // The copied settings may have switched NonWorking on through g_Var, so it is cleared for the
    // next test.
    g_Var.NonWorking = false;
    g_Var.Password.clear();
}

bool CWalkFixture::StartDevices(int devices, const QString& configJson, const QStringList& extraArgs)
{
    // Empty or invalid JSON yields an empty object. For example, "" becomes
    // {"defaults":{"password":kPassword,"idle_timeout_ms":0}}.
    QJsonObject config = QJsonDocument::fromJson(configJson.toUtf8()).object();
    QJsonObject defaults = config.value(QStringLiteral("defaults")).toObject();
    if (!defaults.contains(QStringLiteral("password"))) {
        defaults.insert(QStringLiteral("password"), kPassword);
    }
    if (!defaults.contains(QStringLiteral("idle_timeout_ms"))) {
        defaults.insert(QStringLiteral("idle_timeout_ms"), 0);
    }
    config.insert(QStringLiteral("defaults"), defaults);
    QStringList args = extraArgs;
    // The state file lives in the fixture's temporary directory, where DeviceState reads it.
    args << QStringLiteral("--state") << m_dir.filePath(QStringLiteral("apsim-state.json"));
    const bool ok = m_apsim->Start(devices, QString::fromUtf8(QJsonDocument(config).toJson()), Scale, args);
    // ADD_FAILURE does not stop the test, so callers assert on the returned value.
    if (!ok) {
        ADD_FAILURE() << "qrx-apsim did not start: " << m_apsim->ErrorText().toStdString();
    }
    return ok;
}

// The file is read afresh on each call. Devices are matched by their "index" field, not by their
// array position. A missing file or an unknown index gives an empty object.
QJsonObject CWalkFixture::DeviceState(int index)
{
    QFile f(m_dir.filePath(QStringLiteral("apsim-state.json")));
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QJsonArray devices
        = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("devices")).toArray();
    for (const QJsonValue& d : devices) {
        if (d.toObject().value(QStringLiteral("index")).toInt() == index) {
            return d.toObject();
        }
    }
    return {};
}

int CWalkFixture::RunWizard(const std::function<void()>& walk)
{
    return RunWizardWith(walk, [this] {
        QTest::mouseClick(
            Launcher()->BtnSetupWizard, Qt::LeftButton, {}, Launcher()->BtnSetupWizard->rect().center());
    });
}

int CWalkFixture::RunWizardByKeys(const std::function<void()>& walk)
{
    // Chosen before the walk is scheduled: waiting and taking pictures dispatch events.
    Launcher()->activateWindow();
    // A failed activation is only an EXPECT, so the key walk is still attempted.
    EXPECT_TRUE(QTest::qWaitForWindowActive(Launcher()));
    QTest::keyClick(Launcher(), Qt::Key_Down);
    // Down must give the Setup Wizard button the launcher's key selection, which Return then runs.
    EXPECT_EQ(Launcher()->KeyItem(), static_cast<QWidget*>(Launcher()->BtnSetupWizard));
    Shot(QStringLiteral("FormAutorun_KeyChosen"));
    return RunWizardWith(walk, [this] { QTest::keyClick(Launcher(), Qt::Key_Return); });
}

int CWalkFixture::RunWizardWith(const std::function<void()>& walk, const std::function<void()>& start)
{
    // ran turns true only when the zero-delay timer fired. It stays false if the wizard's modal
    // loop never dispatched events.
    bool ran = false;
    // The progress dialog in the screenshot tour: once per walk, while it runs.
    QTimer progressWatch;
    bool progressShot = false;
    // The poll runs every 5 ms, and only when screenshots are wanted. progressShot limits the
    // capture to a single picture per walk.
    if (!qEnvironmentVariableIsEmpty("QRX_SCREENSHOT_DIR")) {
        QObject::connect(&progressWatch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!progressShot && modal && modal->inherits("TFormProgress")) {
                progressShot = true;
                Shot(QStringLiteral("FormProgress"), modal);
            }
        });
        progressWatch.start(5);
    }
    // Main() is the timer's context, so the walk is dropped if the wizard is destroyed first. The
    // timer fires from the modal loop that start() enters.
    QTimer::singleShot(0, Main(), [&] {
        Shot(QStringLiteral("FrameLicense1"));
        walk();
        ran = true;
        // A walk that returns early, including one ended by a failed ASSERT inside it, still
        // closes the wizard, so start() can return.
        if (Main()->isVisible()) {
            Main()->done(mrCancel);
        }
    });
    start();
    ProcessEvents();
    EXPECT_TRUE(ran);
    // This is the code passed to done(): mrCancel when the fixture closed the wizard, otherwise
    // what the pages set.
    return Main()->result();
}

TFormMain* CWalkFixture::Main() const
{
    // Null after DestroyWindows.
    return m_windows ? m_windows->Wizard.get() : nullptr;
}

TFormAutorun* CWalkFixture::Launcher() const
{
    return m_windows ? m_windows->Launcher.get() : nullptr;
}

void CWalkFixture::Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ProcessEvents();
}

void CWalkFixture::ClickRadio(QAbstractButton* button)
{
    // The click lands 6 px from the left edge at half the height, not at the centre of the button.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    ProcessEvents();
}

void CWalkFixture::Choose(QComboBox* combo, int data)
{
    // findData returns -1 for an unknown value. The EXPECT does not stop the test, so
    // setCurrentIndex(-1) then clears the selection.
    const int index = combo->findData(data);
    EXPECT_GE(index, 0) << combo->objectName().toStdString() << " has no item " << data;
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is raised here by hand.
    emit combo->activated(index);
    ProcessEvents();
}

QTreeWidgetItem* CWalkFixture::FindRow(TSortListView* list, const QString& text)
{
    // Returns the first row having any column equal to text, or nullptr when none does.
    for (int r = 0; r < list->RowCount(); ++r) {
        QTreeWidgetItem* item = list->Row(r);
        for (int c = 0; c < list->columnCount(); ++c) {
            if (item->text(c) == text) {
                return item;
            }
        }
    }
    return nullptr;
}

void CWalkFixture::SelectRow(TSortListView* list, QTreeWidgetItem* item)
{
    list->setCurrentItem(item);
    item->setSelected(true);
    ProcessEvents();
}

TFormWPSSurvey* CWalkFixture::WaitForWpsSurvey()
{
    TFormWPSSurvey* dialog = nullptr;
    // Returns null when no survey dialog becomes the active modal window before WaitFor's default
    // time runs out.
    WaitFor([&dialog] {
        dialog = qobject_cast<TFormWPSSurvey*>(QApplication::activeModalWidget());
        return dialog != nullptr;
    });
    return dialog;
}

bool CWalkFixture::WaitForPage(TFrameBase* page, int ms)
{
    return WaitFor([this, page] { return Main()->CurrentPage == page; }, ms);
}

bool CWalkFixture::WaitEngineIdle(int ms)
{
    // FormUDP may be null, so the wait also requires the engine to exist.
    if (!WaitFor([] { return FormUDP && FormUDP->PendingOp == OP_NONE; }, ms)) {
        return false;
    }
    // The engine posts its answer to the pages as it goes idle: deliver it before the test acts,
    // or it would undo what the test clicks next (the mode page sets its buttons from it).
    ProcessEvents();
    return true;
}

bool CWalkFixture::WalkToDeviceList(int rows)
{
    TFormMain* m = Main();
    // Precondition: SetUp left the wizard on the licence page.
    if (m->CurrentPage != m->FrameLicense1) {
        ADD_FAILURE() << "the wizard did not start on the licence page";
        return false;
    }
    // The checkbox is clicked near its left edge, like ClickRadio. The Click that follows
    // processes the events for both.
    QTest::mouseClick(m->FrameLicense1->ChkAccept, Qt::LeftButton, {},
        QPoint(6, m->FrameLicense1->ChkAccept->height() / 2));
    Click(m->FrameLicense1->BtnNext);
    if (!WaitForPage(m->FrameTutorial1)) {
        ADD_FAILURE() << "the licence page did not lead to the tutorial";
        return false;
    }
    Shot(QStringLiteral("FrameTutorial1"));
    Click(m->FrameTutorial1->BtnNext);
    if (!WaitForPage(m->FrameTutorial21)) {
        ADD_FAILURE() << "no second tutorial page";
        return false;
    }
    Shot(QStringLiteral("FrameTutorial21"));
    Click(m->FrameTutorial21->BtnNext);
    TFrameDevList* list = m->FrameDevList1;
    if (!WaitForPage(list)) {
        ADD_FAILURE() << "no device list page";
        return false;
    }
    // The search counts as ended only when its timer is off and Refresh is enabled again, within
    // 20 s.
    if (!WaitFor([list] { return !list->TimerSearch->Enabled() && list->BtnRefresh->isEnabled(); }, 20000)) {
        ADD_FAILURE() << "the device search did not end";
        return false;
    }
    Shot(QStringLiteral("FrameDevList1"));
    if (list->LvDevList->RowCount() != rows) {
        ADD_FAILURE() << "device rows: " << list->LvDevList->RowCount() << ", expected " << rows;
        return false;
    }
    return true;
}

bool CWalkFixture::Login(int row, const QString& password)
{
    TFormMain* m = Main();
    TFrameDevList* list = m->FrameDevList1;
    // Rows count from 0 in display order.
    SelectRow(list->LvDevList, list->LvDevList->Row(row));
    Click(list->BtnCfg);
    if (!WaitForPage(m->FramePassword1)) {
        ADD_FAILURE() << "Configure did not lead to the login page";
        return false;
    }
    m->FramePassword1->EdtPassword->setText(password);
    Shot(QStringLiteral("FramePassword1"));
    Click(m->FramePassword1->BtnLogin);
    // No failure is added here; the caller's ASSERT reports it.
    if (!WaitForPage(m->FrameWlModeSel1) || !WaitEngineIdle()) {
        return false;
    }
    Shot(QStringLiteral("FrameWlModeSel1"));
    return true;
}

QStringList CWalkFixture::TakeShownTexts()
{
    // Example: with 5 recorded texts and 3 already seen, the last 2 are returned and m_shownSeen
    // becomes 5.
    const QStringList all = DialogSeam::ShownTexts();
    const QStringList fresh = all.mid(m_shownSeen);
    m_shownSeen = all.size();
    return fresh;
}

void CWalkFixture::Shot(const QString& name, QWidget* window)
{
    const QString folder = qEnvironmentVariable("QRX_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    auto save = [&](const QString& what, const QImage& img) {
        // Files are named E2E_<prefix>_<NN>_<what>.png. The counter is shared by message boxes and
        // windows, so the files sort in shown order, e.g. E2E_Walk_03_MessageBox.png for the third
        // picture.
        const QString file = QStringLiteral("E2E_%1_%2_%3.png")
                                 .arg(ShotPrefix)
                                 .arg(++m_shotNo, 2, 10, QLatin1Char('0'))
                                 .arg(what);
        EXPECT_TRUE(!img.isNull() && img.save(QDir(folder).filePath(file))) << file.toStdString();
    };
    // Message boxes first: they came before the screen they left behind.
    const QList<DialogSeam::ShownBox> boxes = DialogSeam::Shown();
    for (qsizetype i = m_shotBoxes; i < boxes.size(); ++i) {
        const DialogSeam::ShownBox& b = boxes[i];
        // Save and print records are not message boxes, so nothing is drawn for them.
        if (b.kind == DialogSeam::Kind::Save || b.kind == DialogSeam::Kind::Print) {
            continue;
        }
        QMessageBox box;
        box.setWindowTitle(b.caption);
        box.setText(b.text);
        if (b.kind == DialogSeam::Kind::Question) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
            box.setIcon(b.kind == DialogSeam::Kind::Info ? QMessageBox::Information : QMessageBox::NoIcon);
        }
        // The box is rendered offscreen. processEvents lets it lay out before grab().
        box.setAttribute(Qt::WA_DontShowOnScreen);
        box.show();
        QCoreApplication::processEvents();
        save(QStringLiteral("MessageBox"), box.grab().toImage());
        box.hide();
    }
    m_shotBoxes = boxes.size();
    // The explicit window wins. Otherwise the visible wizard is used, otherwise the launcher.
    QWidget* w = window                 ? window
        : Main() && Main()->isVisible() ? static_cast<QWidget*>(Main())
                                        : static_cast<QWidget*>(Launcher());
    if (w) {
        QCoreApplication::processEvents();
        save(name, w->grab().toImage());
    }
}

} // namespace e2e
