/*
 * Turns a plain text widget into a bare, transparent typing area whose size is set from outside.
 * Edits leave through onTextChanged and a finishing Return through onCommit; either callback may
 * be unset. preedit_ mirrors the input method's pending text, and keyPressEvent consults it to
 * decide what Return means.
 */
#include "Views/Editor/InlineAnnotationTextView.h"

#include "Engine/Editor/AnnotationFonts.h"
#include "Models/RGBAColor.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>

InlineAnnotationTextView::InlineAnnotationTextView(const QString& text, QWidget* parent) : QPlainTextEdit(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setBackgroundVisible(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background: transparent;"));
    document()->setDocumentMargin(0);
    // Set before textChanged is connected, so the starting text is not reported as an edit.
    setPlainText(text);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (onTextChanged) onTextChanged(toPlainText());
    });
    // Focus and caret once the widget sits in its window.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        moveCursor(QTextCursor::End);
    });
}

void InlineAnnotationTextView::setTextStyle(double fontSize, bool bold, const RGBAColor& color) {
    // The size is held at 0.1 or more, so a zero or negative size never reaches the font.
    const QFont font =
        AnnotationFonts::font(bold ? AnnotationTypeface::pingFangSemibold : AnnotationTypeface::pingFangRegular,
                              std::max(fontSize, 0.1), *this);
    // An unchanged font is not set again, which spares a new text layout.
    if (this->font() != font) setFont(font);
    QPalette p = palette();
    p.setColor(QPalette::Text, color.toQColor());
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
}

void InlineAnnotationTextView::inputMethodEvent(QInputMethodEvent* event) {
    // Stored before the base class runs, so a textChanged handler called from there already sees
    // the right isComposing.
    preedit_ = event->preeditString();
    QPlainTextEdit::inputMethodEvent(event);
}

void InlineAnnotationTextView::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return QPlainTextEdit::keyPressEvent(event);
    if (isComposing()) {
        // Confirm the composition as typed; the text stays open.
        QInputMethodEvent commit;
        // This event has an empty preedit string, so sending it through inputMethodEvent also
        // clears preedit_. The next Return then commits.
        commit.setCommitString(preedit_);
        inputMethodEvent(&commit);
        return;
    }
    if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        // Qt's own Shift+Return inserts U+2028; the annotation's text separates lines with "\n".
        textCursor().insertText(QStringLiteral("\n"));
        return;
    }
    // Return or keypad Enter without Shift ends here and never adds a line to the text.
    if (onCommit) onCommit();
}
