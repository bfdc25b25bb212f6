/*
 * Builds the About dialog from top to bottom: the icon with a soft shadow, the name over the
 * version line, a wrapped blurb, a divider, a faintly filled frame of link rows with dividers
 * between them, and a default Done button that accepts. Each link row is a flat push button whose
 * child labels let the mouse through, so a click anywhere on the row reaches the button and opens
 * the link's URL outside the app. Secondary texts and symbols take their colours through
 * TintFollower. ReadingOrder is applied last, once every widget exists. present() makes a modal
 * instance that deletes itself on close and opens it without blocking.
 */
#include "AboutStatusPageView.h"

#include "AppIcon.h"
#include "AppVersion.h"
#include "ExternalLink.h"
#include "PlainLabel.h"
#include "ReadingOrder.h"
#include "SymbolIcon.h"
#include "SystemColor.h"
#include "TintFollower.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Scales the label's current point size by `factor`; for example, 10 pt times 0.85 gives 8.5 pt,
// and semibold also sets DemiBold weight.
void setPointSize(QLabel *label, qreal factor, bool semibold = false)
{
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * factor);
    if (semibold)
        font.setWeight(QFont::DemiBold);
    label->setFont(font);
}

void setSecondary(QLabel *label)
{
    TintFollower::setTextTint(label, Tint::secondary);
}

// `meaning` is what a screen reader reads for the symbol, rather than the symbol's file name.
QLabel *symbolLabel(const QString &meaning, QWidget *parent)
{
    // Starts with no pixmap; each caller sets the symbol afterwards, with its own colour and size.
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(meaning);
    return label;
}

// One clickable row: symbol, title over subtitle, and an outward arrow.
QPushButton *linkRow(const AboutStatusPageView::Link &link, QWidget *parent)
{
    // autoDefault is off so that a focused row never becomes the dialog's default button, and
    // Enter still reaches Done.
    auto *row = new QPushButton(parent);
    row->setFlat(true);
    row->setAutoDefault(false);
    row->setCursor(Qt::PointingHandCursor);
    row->setAccessibleName(link.title);
    row->setToolTip(plainToolTip(link.url.toString()));
    // What the row says under its title; it also keeps a screen reader from reading the tooltip's
    // markup as the description.
    row->setAccessibleDescription(link.subtitle);
    // The URL is also stored as a dynamic property, so it can be read from the button without
    // going through its tooltip or its connection.
    row->setProperty("linkUrl", link.url);

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 11, 14, 11);
    layout->setSpacing(12);
    auto *symbol = symbolLabel(link.title, row);
    // In the theme's accent colour, as far as it reads on the window (the rows' own background is
    // a faint wash over it).
    TintFollower::follow(symbol, [symbol, name = link.symbol] {
        const QColor colour = SystemColor::readableOn(symbol->palette().color(QPalette::Highlight),
                                                      symbol->window()->palette().color(QPalette::Window));
        symbol->setPixmap(SymbolIcon::pixmap(name, 20, colour, symbol->devicePixelRatioF()));
    });
    // A fixed 22 px column around the 20 px symbol keeps each row's title starting at the same x.
    symbol->setFixedWidth(22);
    layout->addWidget(symbol);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = plainLabel(link.title, row);
    auto *subtitle = plainLabel(link.subtitle, row);
    setPointSize(subtitle, 0.85);
    setSecondary(subtitle);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    layout->addLayout(texts);
    layout->addStretch(1);
    // A screen reader reads this arrow as its meaning, not as the symbol's name.
    auto *opens = symbolLabel(QStringLiteral("Opens in the browser"), row);
    TintFollower::setSymbolTint(opens, {QStringLiteral("arrow.up.right"), Tint::gray}, 12);
    layout->addWidget(opens);

    // Runs after every label exists: with the labels transparent to the mouse, clicks, hover and
    // the pointing cursor all belong to the button underneath.
    for (QLabel *label : row->findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // QPushButton sizes itself from its own text and icon, not from the layout inside it, so
    // without this minimum the row could be squeezed below its contents.
    row->setMinimumSize(layout->sizeHint());

    // Copied out, because `link` refers into a list that lives only as long as the dialog's
    // constructor.
    const QUrl url = link.url;
    QObject::connect(row, &QPushButton::clicked, row, [url] { ExternalLink::open(url); });
    return row;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

AboutStatusPageView::AboutStatusPageView(QWidget *parent)
    : AboutStatusPageView(AppVersion::version(), AppVersion::build(), parent)
{
}

// A version or build is moved in only when it is non-empty; otherwise the literal default is used.
AboutStatusPageView::AboutStatusPageView(QString version, QString build, QWidget *parent)
    : QDialog(parent),
      m_version(version.isEmpty() ? QStringLiteral("1.0") : std::move(version)),
      m_build(build.isEmpty() ? QStringLiteral("1") : std::move(build))
{
    setWindowTitle(tr("About Orvanta"));
    setMinimumWidth(380);
    setMaximumWidth(420);

    auto *layout = new QVBoxLayout(this);
    // The dialog's minimum size follows the layout's, so it cannot shrink below its contents,
    // within the 380–420 width range.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(18);

    auto *icon = new QLabel(this);
    icon->setPixmap(AppIcon::pixmap(88, devicePixelRatioF()));
    icon->setAccessibleName(QStringLiteral("Sentrel"));
    icon->setAlignment(Qt::AlignCenter);
    auto *shadow = new QGraphicsDropShadowEffect(icon);
    // An alpha of 41 out of 255 gives a black shadow at about 16 % opacity.
    shadow->setColor(QColor(0, 0, 0, 41));
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 2);
    icon->setGraphicsEffect(shadow);
    layout->addWidget(icon);

    auto *heading = new QVBoxLayout;
    heading->setSpacing(5);
    auto *name = plainLabel(QStringLiteral("Orvanta"), this);
    name->setObjectName(QStringLiteral("nameLabel"));
    setPointSize(name, 1.5, true);
    name->setAlignment(Qt::AlignCenter);
    auto *versionLabel = plainLabel(versionLine(), this);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    setPointSize(versionLabel, 0.85);
    setSecondary(versionLabel);
    versionLabel->setAlignment(Qt::AlignCenter);
    heading->addWidget(name);
    heading->addWidget(versionLabel);
    layout->addLayout(heading);

    auto *blurb = plainLabel(QStringLiteral("A focused companion for monitoring your Orvanta status pages."), this);
    blurb->setWordWrap(true);
    blurb->setAlignment(Qt::AlignCenter);
    // A fixed width plus a minimum height from heightForWidth(320) gives the wrapped blurb room
    // for all its lines; a wrapping label can otherwise get the height of a single line.
    blurb->setFixedWidth(320);
    blurb->setMinimumHeight(blurb->heightForWidth(320));
    setSecondary(blurb);
    layout->addWidget(blurb, 0, Qt::AlignHCenter);
    layout->addWidget(divider(this));

    auto *links = new QFrame(this);
    links->setObjectName(QStringLiteral("links"));
    links->setAutoFillBackground(true);
    QPalette linksPalette = links->palette();
    // The window text colour at 6 % alpha gives a faint wash that works in light and dark themes
    // alike; autoFillBackground is what makes the frame paint its Window colour.
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.06f);
    linksPalette.setColor(QPalette::Window, fill);
    links->setPalette(linksPalette);
    auto *linksLayout = new QVBoxLayout(links);
    linksLayout->setContentsMargins(0, 0, 0, 0);
    linksLayout->setSpacing(0);
    const QList<Link> rows = AboutStatusPageView::links();
    // A divider goes only between rows, so three rows get two dividers.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            linksLayout->addWidget(divider(links));
        linksLayout->addWidget(linkRow(rows[i], links));
    }
    layout->addWidget(links);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *done = new QPushButton(tr("Done"), this);
    done->setObjectName(QStringLiteral("doneButton"));
    // As the only default button, Done is what Enter triggers.
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(done);
    layout->addLayout(buttons);
    ReadingOrder::apply(this);
}

AboutStatusPageView *AboutStatusPageView::present(QWidget *parent)
{
    // Window-modal needs a parent window to block, so a sheet with no parent blocks the whole
    // application instead; open() returns at once, unlike exec().
    auto *sheet = new AboutStatusPageView(parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->open();
    return sheet;
}

QList<AboutStatusPageView::Link> AboutStatusPageView::links()
{
    // Each entry gives a symbol name, a title, a subtitle and a URL, in the order the rows appear.
    return {
        {QStringLiteral("globe"), QStringLiteral("Orvanta"), QStringLiteral("Visit our website"),
         QUrl(QStringLiteral("https://sentrel.app/"))},
        {QStringLiteral("bubble.left.and.bubble.right"), QStringLiteral("Community on Discord"),
         QStringLiteral("Chat with our team"), QUrl(QStringLiteral("https://sentrel.app/community"))},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("GitHub"),
         QStringLiteral("Source code and issue tracking"), QUrl(QStringLiteral("https://sentrel.app/source"))},
    };
}

QString AboutStatusPageView::versionLine() const
{
    // For example, version "2.4" and build "37" read "Version 2.4 (37)".
    return QStringLiteral("Version %1 (%2)").arg(m_version, m_build);
}
