#pragma once
// A list of small pictures of one size (the survey lists' icons). The pictures are kept as they
// were read: a screen pixmap is made only where one is painted, so what the list holds does not
// depend on how the processor rounds premultiplied alpha.

#include <QImage>
#include <QList>
#include <QObject>

#include <functional>
#include <utility>

class TImageList : public QObject
{
    Q_OBJECT
public:
    explicit TImageList(QObject* owner = nullptr, int width = 16, int height = 16)
        : QObject(owner)
        , m_width(width)
        , m_height(height)
    {
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Count() const { return static_cast<int>(Loaded().size()); }
    const QList<QImage>& Images() const { return Loaded(); }
    void Add(const QImage& image)
    {
        Loaded();
        m_images.append(image);
    }
    void Clear()
    {
        m_loader = nullptr;
        m_images.clear();
    }
    // The pictures are made by loader when the list is first used (start-up does not wait for
    // pictures nobody shows yet); in place of what the list held.
    void SetLoader(std::function<QList<QImage>()> loader)
    {
        m_images.clear();
        m_loader = std::move(loader);
    }

private:
    const QList<QImage>& Loaded() const
    {
        if (m_loader) {
            const auto loader = std::exchange(m_loader, nullptr);
            m_images = loader();
        }
        return m_images;
    }

    int m_width;
    int m_height;
    mutable QList<QImage> m_images;
    mutable std::function<QList<QImage>()> m_loader;
};
