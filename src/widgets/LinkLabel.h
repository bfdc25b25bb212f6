#pragma once

#include <QLabel>
#include <QUrl>

// A one-line label that shows `text` as a link to a web address and opens that address (through
// ExternalLink) when clicked or activated from the keyboard. The text is escaped, never markup,
// and drawn in a link colour that reads on the current theme (LinkColor), kept when the theme
// changes.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    LinkLabel(const QUrl& url, const QString& text, QWidget* parent = nullptr);

    QUrl url() const { return m_url; }

protected:
    void changeEvent(QEvent* event) override;
    // The label holds one link, so Tab and Shift+Tab take it as one stop: arriving selects the link
    // (framed, opened by Return), the next press leaves. A label's own walk from link to link
    // selected the same link again on every Shift+Tab and kept the focus for good.
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void showLink();

    QUrl m_url;
    QString m_text;
};
