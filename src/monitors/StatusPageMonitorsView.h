#pragma once

#include "StatusPage.h"
#include "StatusPageMonitorsViewModel.h"

#include <QPointer>
#include <QWidget>

class StatusPageAPI;

class StatusPageMonitorsView : public QWidget
{
    Q_OBJECT

public:
    StatusPageMonitorsView(const StatusPage& page, StatusPageAPI* api, QWidget* parent = nullptr);

    const StatusPage& page() const { return m_page; }
    StatusPageMonitorsViewModel* viewModel() const { return m_viewModel; }

private:
    StatusPage m_page;
    StatusPageMonitorsViewModel* m_viewModel;
};
