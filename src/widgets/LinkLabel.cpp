#include "LinkLabel.h"

#include "ExternalLink.h"
#include "LinkColor.h"

#include <QEvent>

LinkLabel::LinkLabel(const QUrl& url, const QString& text, QWidget* parent)
    : QLabel(parent)
    , m_url(url)
    , m_text(text)
{
    setTextFormat(Qt::RichText);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The address given opens, whatever the label's text claims.
    connect(this, &QLabel::linkActivated, this, [this] { ExternalLink::open(m_url); });
    showLink();
}

void LinkLabel::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    // Moving on from a link already selected ends its selection: the second move selects it anew.
    if (!QLabel::focusNextPrevChild(true))
        QLabel::focusNextPrevChild(true);
}

bool LinkLabel::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}

void LinkLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showLink();
}

void LinkLabel::showLink()
{
    // A rich-text label takes the link colour from the application when it reads its text, so the
    // colour is written into the text.
    setText(QStringLiteral("<a href=\"%1\" style=\"color: %2\">%3</a>")
                .arg(QString::fromLatin1(m_url.toEncoded()).toHtmlEscaped(),
                     LinkColor::forPalette(palette()).name(QColor::HexRgb), m_text.toHtmlEscaped()));
}
