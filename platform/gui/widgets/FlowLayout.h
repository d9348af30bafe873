#pragma once
// A layout that places its items left to right and starts a new row when the
// next one does not fit, the way a cool bar wraps its bands in a narrow
// window. Items keep their size hints (never squeezed below them); an item
// added with stretch is a filler that takes what is left of its row.
#include <QLayout>
#include <QList>

namespace platform {

class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 2);
    ~FlowLayout() override;

    void addWidget(QWidget* widget, bool stretch);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    struct Entry {
        QLayoutItem* item;
        bool stretch;
    };
    QList<Entry> m_entries;
    int m_spacing;
};

} // namespace platform
