#pragma once

#include <QAccessibleWidget>
#include <QPointer>

#include <map>
#include <utility>

class MessageTextView;

// What a screen reader finds of a message's text view: the text as the message has it (never
// the characters its document holds only to lay it out), read by character, word, sentence,
// line or paragraph, with the caret and the selection counted in the message's own characters;
// and each link of it as a child that reads as its text and its address and opens on request.
class MessageTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit MessageTextAccessible(MessageTextView* view);
    ~MessageTextAccessible() override;

    // Makes every message text view read through this interface.
    static void install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(QAccessible::Text t) const override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // The on-screen box of the document positions `from` to `to` (their first line's part).
    QRect documentRect(int from, int to) const;

private:
    MessageTextView* view() const;
    // The start and end of the piece of the text of `boundary`'s kind that holds `offset`.
    std::pair<int, int> pieceAt(int offset, QAccessible::TextBoundaryType boundary) const;
    std::pair<int, int> lineAt(int offset) const;

    // The interfaces of the links asked for, by index; each lives as long as this one.
    mutable std::map<int, QAccessible::Id> m_links;
};
