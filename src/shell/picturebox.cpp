/*
 * Shows one image, either set directly or named by a file that is read only when first needed, so
 * the widget can be sized and laid out from a known size before the image is decoded.
 * SetPictureFile records the path and its logical size, Picture() reads the file on demand, and
 * PictureSize() answers from whichever source is current. With auto-size on, the setters resize
 * the widget to that size; with stretch on, painting fills the whole widget.
 */
#include "shell/picturebox.h"

#include "controls/artwork_resources.h"
#include "shell/builtinpictures.h"

#include <QImageReader>
#include <QPainter>

#include <utility>

TPictureBox::TPictureBox(QWidget* parent)
    : QWidget(parent)
{
}

const QImage& TPictureBox::Picture() const
{
    if (!m_pendingFile.isEmpty()) {
        // The path is emptied before the read, so a pending file is read at most once, whatever
        // the read returns.
        const QString file = std::exchange(m_pendingFile, QString());
        m_picture = ReadBuiltInPicture(file);
    }
    return m_picture;
}

// Sizes are logical: a picture drawn for a high-density screen (device pixel ratio 2) takes the
// place of its 1x sibling, and a pending file's known size is the logical one.
QSize TPictureBox::PictureSize() const
{
    // A pending file answers with its recorded size without being decoded.
    return m_pendingFile.isEmpty() ? LogicalSize(m_picture) : m_pendingSize;
}

void TPictureBox::SetPicture(const QImage& picture)
{
    // Dropping the pending path keeps a later Picture() from replacing this image with the file.
    m_pendingFile.clear();
    m_picture = picture;
    if (m_autoSize && !m_picture.isNull()) {
        resize(LogicalSize(m_picture));
    }
    update();
}

void TPictureBox::SetPictureFile(const QString& path, QSize knownSize)
{
    m_picture = QImage();
    m_pendingFile.clear();
    // An empty path always goes to QImageReader, whose size is then invalid, so the box stays
    // empty.
    const QSize size = knownSize.isValid() && !path.isEmpty() ? knownSize : QImageReader(path).size();
    // Both sources were cleared above, so an unreadable file leaves no picture and no pending
    // file.
    if (size.isEmpty()) {
        return; // unreadable: the empty picture
    }
    m_pendingFile = path;
    m_pendingSize = size;
    if (m_autoSize) {
        resize(size);
    }
    update();
}

void TPictureBox::SetAutoSize(bool on)
{
    m_autoSize = on;
    if (m_autoSize && !PictureSize().isEmpty()) {
        resize(PictureSize());
    }
}

void TPictureBox::SetStretch(bool on)
{
    m_stretch = on;
    update();
}

QSize TPictureBox::sizeHint() const
{
    return PictureSize().isEmpty() ? QWidget::sizeHint() : PictureSize();
}

void TPictureBox::paintEvent(QPaintEvent*)
{
    const QImage& picture = Picture();
    if (picture.isNull()) {
        return;
    }
    QPainter p(this);
    if (m_stretch) {
        p.drawImage(rect(), picture);
    } else {
        p.drawImage(0, 0, picture);
    }
}
