# Headers compiled once per target instead of once per file: the Qt and GoogleTest headers most files
# use, which never change while we work. Project headers stay out, so editing one rebuilds no
# precompiled header. The lists without widgets serve the layers that must not use them.
set(KORVANE_PCH_GUI <QByteArray> <QColor> <QDir> <QFile> <QFileInfo> <QImage> <QList> <QObject> <QPainter>
    <QPainterPath> <QPointF> <QRectF> <QSizeF> <QString> <QStringList> <QUrl>)
set(KORVANE_PCH_WIDGETS ${KORVANE_PCH_GUI} <QApplication> <QWidget> <QMouseEvent> <QHBoxLayout> <QVBoxLayout>)
set(KORVANE_PCH_TEST_TOOLS <QTest> <QSignalSpy> <QTemporaryDir> <QProcess> <gtest/gtest.h> <gmock/gmock.h>)
set(KORVANE_PCH_TESTS ${KORVANE_PCH_GUI} ${KORVANE_PCH_TEST_TOOLS})
set(KORVANE_PCH_WIDGET_TESTS ${KORVANE_PCH_WIDGETS} ${KORVANE_PCH_TEST_TOOLS})
