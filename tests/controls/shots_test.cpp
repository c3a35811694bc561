// Pictures of the controls for review: written when QRX_CONTROLS_SHOT_DIR names a folder.
#include "controls/artwork_resources.h"
#include "controls/imagebuttons.h"
#include "controls/smallcontrols.h"
#include "controls/sortlistview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Draws each control in chosen states and saves the pictures as PNG files; the only checks are
// that each grab is saved, so no pixels are compared here.
TEST(ControlShots, RenderEachControl)
{
    const QString dir = qEnvironmentVariable("QRX_CONTROLS_SHOT_DIR");
    // Without the variable the test is skipped rather than failed, so ordinary runs write no
    // files.
    if (dir.isEmpty()) {
        GTEST_SKIP() << "QRX_CONTROLS_SHOT_DIR not set";
    }
    // mkpath also makes missing parent folders; its result is not checked, so a folder that cannot
    // be made shows up as failed saves instead.
    QDir().mkpath(dir);
    // Grabs the widget as currently drawn into <dir>/<name>.png; EXPECT rather than ASSERT lets
    // the later pictures still be written after one save fails.
    auto save
        = [&](QWidget& w, const QString& name) { EXPECT_TRUE(w.grab().save(dir + u'/' + name + u".png")); };

    // Page buttons on the page background, in their states.
    QLabel page;
    page.setPixmap(QPixmap::fromImage(LoadArtwork(QStringLiteral("ImgFrameBG"))));
    page.resize(600, 323);
    const char* captions[] = { "Exit", "Back", "Next", "Disabled" };
    QList<TTrifaceBtn*> btns;
    for (int i = 0; i < 4; ++i) {
        auto* b = new TTrifaceBtn(&page);
        b->SetFace(LoadArtwork(QStringLiteral("ImgBtnN")));
        b->SetFaceOver(LoadArtwork(QStringLiteral("ImgBtnH")));
        b->SetFaceDown(LoadArtwork(QStringLiteral("ImgBtnD")));
        b->SetAutoShape(true);
        b->setText(QString::fromLatin1(captions[i]));
        // Buttons sit 100 pixels apart from x = 40, so at 40, 140, 240 and 340, all on the row y =
        // 292 near the bottom of the 323-high page.
        b->move(40 + i * 100, 292);
        btns.append(b);
    }
    // One picture shows four states: the first button plain, the second hovered, the third held
    // down and the fourth disabled.
    btns[3]->setEnabled(false);
    page.show();
    // A mouse move at (40, 10) in the button's own coordinates, sent straight to the second button
    // with no real pointer, is what puts it into its hover state.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 10), QPointF(40, 10), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(btns[1], &move);
    btns[2]->setDown(true);
    save(page, QStringLiteral("TTrifaceBtn_page"));

    // Launcher.
    QLabel launcher;
    launcher.setPixmap(QPixmap::fromImage(LoadArtwork(QStringLiteral("ImgBGAutorun"))));
    launcher.resize(600, 450);
    const char* names[] = { "ImgBtnSetupWizard", "ImgBtnUG", "ImgBtnProductReg", "ImgBtnExit" };
    int y = 150;
    for (const char* n : names) {
        auto* b = new TTrifaceBtn(&launcher);
        // Each name is a prefix: suffix N picks the normal face and D the down face, and the hover
        // face reuses the D picture.
        b->SetFace(LoadArtwork(QString::fromLatin1(n) + u'N'));
        b->SetFaceOver(LoadArtwork(QString::fromLatin1(n) + u'D'));
        b->SetFaceDown(LoadArtwork(QString::fromLatin1(n) + u'D'));
        b->SetAutoShape(true);
        b->move(356, y);
        // The buttons stack downward 8 pixels apart, each step taken from the button's height
        // after SetAutoShape, so the spacing follows the artwork.
        y += b->height() + 8;
        // Right under the ImgBtnUG button two picture rows are inserted, 21 high and 24 apart,
        // before the next button continues the stack.
        if (QString::fromLatin1(n) == QStringLiteral("ImgBtnUG")) {
            // Hidden labels only hold pixmaps: with isrcImage a TKestImage takes its pictures from
            // other controls, and these labels, owned by launcher, live as long as it.
            auto* src0 = new QLabel(&launcher);
            auto* src1 = new QLabel(&launcher);
            src0->hide();
            src1->hide();
            src0->setPixmap(QPixmap::fromImage(LoadArtwork(QStringLiteral("ImgBtnUG_UGN"))));
            src1->setPixmap(QPixmap::fromImage(LoadArtwork(QStringLiteral("ImgBtnUG_UGD"))));
            for (int k = 0; k < 2; ++k) {
                auto* e = new TKestImage(&launcher);
                e->SetImageSource(TKestImage::isrcImage);
                e->SetMouseOverEffect(true);
                // The second row gets a new pair of labels for its own artwork; the first pair
                // stays a child of launcher and keeps feeding the first row.
                if (k == 1) {
                    src0 = new QLabel(&launcher);
                    src0->hide();
                    src0->setPixmap(QPixmap::fromImage(LoadArtwork(QStringLiteral("ImgBtnUG_QIGN"))));
                    src1 = new QLabel(&launcher);
                    src1->hide();
                    src1->setPixmap(QPixmap::fromImage(LoadArtwork(QStringLiteral("ImgBtnUG_QIGD"))));
                }
                e->SetImage(0, src0);
                e->SetImage(1, src1);
                e->setGeometry(356, y, 198, 21);
                if (k == 0) {
                    // Only the first row is put into its hover state, so the picture holds one
                    // highlighted row and one plain one.
                    e->MouseEntered();
                }
                y += 24;
            }
        }
    }
    launcher.show();
    save(launcher, QStringLiteral("Launcher_buttons"));

    // Survey-like list.
    TSortListView list;
    list.resize(520, 170);
    list.SetGridLines(true);
    QList<QImage> icons;
    for (int i = 0; i < 9; ++i) {
        // Nine pictures of ImgsType by index: 0 to 3 serve as row icons in column 0, 4 to 8 as
        // signal bars.
        icons.append(LoadArtwork(QStringLiteral("ImgsType"), i));
    }
    list.SetSmallImages(icons);
    list.AddColumn(QString(), 30);
    list.AddColumn(QStringLiteral("SSID"), 115);
    list.AddColumn(QStringLiteral("Channel"), 50, Qt::AlignHCenter);
    list.AddColumn(QStringLiteral("Signal"), 60);
    list.AddColumn(QStringLiteral("Encryption"), 70, Qt::AlignHCenter);
    list.AddColumn(QStringLiteral("Authentication"), 80, Qt::AlignHCenter);
    list.AddColumn(QStringLiteral("BSSID"), 110);
    list.SetIncBMP(LoadArtwork(QStringLiteral("IncBMP")));
    list.SetDecBMP(LoadArtwork(QStringLiteral("DecBMP")));
    list.SetIncrease(false);
    list.SetSortColunm(3);
    list.SetSkipSort1(0);
    struct Row
    {
        const char* ssid;
        int ch, sig, icon;
        const char* enc;
        const char* auth;
    };
    const Row rows[]
        = { { "Office-5F", 6, 92, 2, "AES", "WPA2-PSK" }, { "Guest", 11, 64, 0, "Not Use", "OPEN" },
              { "Lab-Bridge", 1, 45, 3, "TKIP", "WPA-PSK" }, { "Printer", 3, 12, 1, "WEP", "" } };
    for (const Row& r : rows) {
        // Each row carries its signal as row data and r.icon as the picture of column 0.
        QTreeWidgetItem* it
            = list.AddRow({ QString(), QString::fromLatin1(r.ssid), QString::number(r.ch),
                              QStringLiteral("%1%").arg(r.sig), QString::fromLatin1(r.enc),
                              QString::fromLatin1(r.auth), QStringLiteral("00:11:22:33:44:55") },
                r.sig, r.icon);
        // Bar index 4 + min(sig / 20, 4): 92 gives 8, 64 gives 7, 45 gives 6 and 12 gives 4, so it
        // stays within the nine pictures.
        list.SetCellImage(it, 3, 4 + std::min(r.sig / 20, 4));
    }
    list.SetOnCustomDraw([&](QPainter& p, const QRect& area) {
        // Bands alternate white and pale yellow down the whole area, each as high as the first
        // row, or 17 pixels when the list is empty.
        int h = list.RowCount() ? list.RowRect(list.Row(0)).height() : 17;
        int idx = 0;
        for (int yy = 0; yy < area.bottom(); yy += h, ++idx) {
            p.fillRect(QRect(area.left(), yy, area.width(), h), idx % 2 ? QColor(255, 255, 225) : Qt::white);
        }
    });
    list.SetOnDrawItem([&](QPainter& p, QTreeWidgetItem* item, const QRect& row, bool selected) {
        if (selected) {
            p.setPen(QColor(152, 181, 226));
            p.setBrush(QColor(229, 236, 248));
            // The selection frame is drawn one pixel in from the right and two from the bottom of
            // the row rectangle.
            p.drawRect(row.adjusted(0, 0, -1, -2));
        }
        p.setPen(item->text(1) == QStringLiteral("Guest") ? Qt::blue : Qt::black);
        int x = row.left() + 1;
        for (int c = 0; c < list.columnCount(); ++c) {
            const int w = list.columnWidth(c);
            QRect cell(x, row.top(), w - 1, row.height() - 1);
            x += w;
            // A negative index means the cell has no picture; otherwise the picture is drawn one
            // pixel in and the text starts 17 pixels further right.
            const int img = TSortListView::CellImage(item, c);
            if (img >= 0) {
                p.drawImage(cell.left() + 1, cell.top(), icons.at(img));
                cell.setLeft(cell.left() + 17);
            }
            TSortListView::SubItemTextOut(p, item->text(c), cell, list.ColumnAlignment(c));
        }
    });
    list.SortRows();
    // The selection is set after sorting, so it lands on whatever row sorted into second place.
    list.Row(1)->setSelected(true);
    list.show();
    save(list, QStringLiteral("TSortListView_survey"));

    TSortListView devs;
    devs.resize(480, 120);
    devs.SetGridLines(true);
    devs.AddColumn(QStringLiteral("Name"), 300);
    devs.AddColumn(QStringLiteral("MAC Address"), 168);
    devs.AddRow({ QStringLiteral("QRX-512"), QStringLiteral("00:0E:2E:11:22:33") });
    devs.AddRow({ QStringLiteral("QRX-512 (Lobby)"), QStringLiteral("00:0E:2E:44:55:66") });
    devs.SetIncBMP(LoadArtwork(QStringLiteral("IncBMP")));
    devs.SetDecBMP(LoadArtwork(QStringLiteral("DecBMP")));
    devs.show();
    save(devs, QStringLiteral("TSortListView_devices"));

    // Small controls.
    QWidget small;
    small.resize(360, 120);
    auto* e1 = new TCenterEdit(&small);
    e1->setGeometry(10, 10, 40, 21);
    e1->setText(QStringLiteral("192"));
    auto* lbl = new TEllipsisLabel(&small);
    lbl->setGeometry(60, 10, 180, 21);
    lbl->setText(QStringLiteral("/media/cdrom/Documents/Manual/UserGuide.pdf"));
    // The path label shortens its path in a 180-pixel box; the panel is filled white so its
    // caption shows on a plain background.
    lbl->SetEllipsisPath(true);
    auto* panel = new TPaintPanel(&small);
    panel->setGeometry(10, 45, 160, 60);
    panel->setAutoFillBackground(true);
    panel->setPalette(QPalette(Qt::white));
    panel->SetCaption(QStringLiteral("Searching..."));
    auto* c1 = new TColorBtn(&small);
    c1->setGeometry(190, 45, 75, 25);
    c1->setText(QStringLiteral("OK"));
    auto* c2 = new TColorBtn(&small);
    c2->setGeometry(270, 45, 75, 25);
    c2->setText(QStringLiteral("Cancel"));
    c2->setEnabled(false);
    small.show();
    save(small, QStringLiteral("Small_controls"));
}

} // namespace
