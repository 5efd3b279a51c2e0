#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

class DropHighlightView;
class QWidget;

// Makes a page take dragged files: `onHover(true)` while a drag carrying files is over the page
// (false when it leaves or drops), and a drop hands its file URLs to `onFiles` once, after the
// drop has ended. Drags without files are refused. Owned by the page.
class FileDropTarget : public QObject {
public:
    using OnHover = std::function<void(bool over)>;
    using OnFiles = std::function<void(const QList<QUrl>& files)>;

    FileDropTarget(QWidget* page, OnHover onHover, OnFiles onFiles);
    // The usual hover: the highlight shows.
    FileDropTarget(QWidget* page, DropHighlightView* highlight, OnFiles onFiles);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OnHover onHover_;
    OnFiles onFiles_;
};
