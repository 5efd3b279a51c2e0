#pragma once

#include <QWidget>

#include <vector>

class BrowseViewModel;
class QScrollArea;
class QVBoxLayout;
class StudioButton;

// The browser's left column: favourite places, recent folders (with a remove button on hover)
// and the open folder's parent and subfolders, with a key hint floating at its foot.
class BrowseSidebarView : public QWidget {
    Q_OBJECT
public:
    explicit BrowseSidebarView(BrowseViewModel& vm, QWidget* parent = nullptr);

    static constexpr int columnWidth = 200;

    // Every row button in order, titles as shown; the section headers as texts.
    std::vector<StudioButton*> rows() const;
    QStringList sectionHeaders() const;
    QWidget* footer() const { return footer_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    BrowseViewModel& vm_;
    QScrollArea* scroll_;
    QWidget* content_ = nullptr;
    QWidget* footer_;
};
