#pragma once

#include "AccessibleNames.h"
#include "ComponentFixtures.h"
#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "NavigationStack.h"
#include "StatusPageAPI.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QMessageBox>
#include <QStringList>
#include <QTest>

// The loopback service, a client on it and a shown navigation stack to put screens in.
struct ComponentViewFixture
{
    FakeService fake;
    InMemoryKeyStore store{QStringLiteral("sk-test-1")};
    StatusPageAPI api{fake.origin(), &store};
    NavigationStack* stack = nullptr;
    std::unique_ptr<NavigationStack> stackOwner;

    ComponentViewFixture() { fake.setAccount(componentsAccount); }

    // Shows `root` as the stack's root.
    void show(QWidget* root)
    {
        stackOwner = std::make_unique<NavigationStack>(root);
        stack = stackOwner.get();
        stack->resize(600, 500);
        stack->show();
        QVERIFY(QTest::qWaitForWindowExposed(stack));
    }

    QList<FakeService::Request> requestsTo(const QByteArray& method, const QByteArray& rawPath) const
    {
        QList<FakeService::Request> found;
        for (const auto& request : fake.requests()) {
            if (request.method == method && request.rawPath == rawPath)
                found << request;
        }
        return found;
    }
};

inline QAbstractButton* buttonWithText(QMessageBox* box, const QString& text)
{
    if (!box)
        return nullptr;
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// What a screen reader reads for each row of an item view, as it is now.
inline QStringList accessibleNames(QWidget* view)
{
    return accessibleRowNames(view);
}
