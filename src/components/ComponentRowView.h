#pragma once

#include "Component.h"

#include <QWidget>

// One row of the Components tab: the status symbol, the name with the description below it on
// one line, and the status badge at the trailing edge. Everything is plain text.
class ComponentRowView : public QWidget
{
    Q_OBJECT

public:
    explicit ComponentRowView(const Component& component, QWidget* parent = nullptr);

    const Component& component() const { return m_component; }

    // What a screen reader reads for the row: "API, Up" or "API, Up, Public endpoints".
    static QString accessibleText(const Component& component);

private:
    Component m_component;
};
