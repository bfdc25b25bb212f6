#pragma once

#include "MonitorListView.h"
#include "MonitorsFixture.h"
#include "StatusPage.h"
#include "StatusPageMonitorsView.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

// Page p1's Monitors tab in a window, between a button above and one below it, so that Tab and
// Shift+Tab have somewhere to come from and to go.
struct MonitorsTabWindow
{
    explicit MonitorsTabWindow(MonitorsFixture& f)
    {
        StatusPage page;
        page.id = "p1";
        page.name = "Checkout";
        above = new QPushButton(QStringLiteral("Above"), &window);
        view = new StatusPageMonitorsView(page, &f.api, &window);
        below = new QPushButton(QStringLiteral("Below"), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(above);
        layout->addWidget(view, 1);
        layout->addWidget(below);
        window.resize(640, 800);
    }

    MonitorListView* list() const { return view->list(); }

    QWidget window;
    QPushButton* above;
    StatusPageMonitorsView* view;
    QPushButton* below;
};
