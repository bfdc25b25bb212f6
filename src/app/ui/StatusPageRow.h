#pragma once

#include "StatusPage.h"
#include "Tint.h"

#include <QWidget>

// One status page in the dashboard's list: its status symbol, its name on one line and a badge
// with the status word. The symbols and colours are the row's own table.
class StatusPageRow : public QWidget
{
    Q_OBJECT

public:
    struct Style
    {
        SymbolStyle symbol;
        QString badgeWord;

        bool operator==(const Style&) const = default;
    };

    static Style style(StatusPage::StatusPageStatus status);
    // What a screen reader reads for the row: the page's name and its status word
    // ("Public API, Degraded").
    static QString accessibleText(const StatusPage& page);

    explicit StatusPageRow(const StatusPage& page, QWidget* parent = nullptr);

    QString pageId() const { return m_pageId; }

private:
    QString m_pageId;
};
