/*
 * Lets view-model tests open and close windows without the real subsystems.
 * FakeWindows::services() returns factories that build a fake on request and leave a pointer, and
 * for the chat windows the infos too, where the test can look. The fakes count or record calls,
 * and tests steer them through public fields. The factories hold the address of their FakeWindows,
 * which must therefore stay in place and outlive the services.
 */
#pragma once

// Doubles of the windows other subsystems provide: a translation panel and chat windows that are
// plain widgets, and an AI assistant flow that records what it is given.

#include "shell/coordination/AIAsistantFlow.h"
#include "shell/coordination/ShellWindowServices.h"
#include "shell/coordination/TranslationCoordinator.h"

#include <QApplication>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

// Shows a plain window and makes it the active one.
class FakeWindowCoordinator : public BaseCoordinator {
public:
    using BaseCoordinator::BaseCoordinator;

    int presented = 0;
    int closed = 0;
    std::function<void()> whilePresented; // runs as a modal window's run would, before present returns

    void presentWindow() override
    {
        // The hook is emptied before it runs, so a nested presentWindow does not run it again. The
        // count goes up after the hook returns.
        if (auto run = std::exchange(whilePresented, nullptr))
            run();
        ++presented;
        auto* window = new QWidget;
        window->resize(100, 50);
        setWorkWindowController(window);
        window->show();
        window->activateWindow();
    }
    void closeWindow() override
    {
        ++closed;
        // A close without a window is still counted.
        if (QWidget* window = workWindowController())
            window->close();
    }
};

class FakeTranslationCoordinator : public TranslationCoordinator {
public:
    using TranslationCoordinator::TranslationCoordinator;

    // Does the window work for the panel, whose own base is TranslationCoordinator. It is
    // default-constructed, so the infos given to the panel do not reach it.
    FakeWindowCoordinator window;
    bool busy = false;
    QStringList inserted;
    int sendPresses = 0;
    ORVXTranslationWindowControllerDelegate* delegate = nullptr;

    void presentWindow() override { window.presentWindow(); }
    void closeWindow() override { window.closeWindow(); }
    bool windowVisible() const override { return window.windowVisible(); }
    bool isKeyWindow() const override { return window.isKeyWindow(); }
    void setDelegate(ORVXTranslationWindowControllerDelegate* d) override { delegate = d; }
    bool isAnimationBusy() const override { return busy; }
    void insertSourceText(const QString& text) override { inserted.append(text); }
    // True from the first insertSourceText on, even for an empty text, since nothing here clears
    // the list.
    bool hasText() const override { return !inserted.isEmpty(); }
    void requestClickSendBtn() override { ++sendPresses; }
};

class FakeAssistantFlow : public AIAsistantFlow {
public:
    bool open = false;
    QStringList inserted;
    int opened = 0;

    bool windowIsOpen() const override { return open; }
    void checkAndOpenAIAsistantWindowFromSuperWindowController(
        QWidget*, const QString&, const QString&, CXAIAsistantFlowControllerDelegate*) override
    {
        ++opened;
        // No widget is shown; the flag alone makes windowIsOpen true, and it stays set until a
        // test resets it.
        open = true;
    }
    // Reports success whether or not the window is open, so the caller has to check windowIsOpen
    // itself.
    bool insertTextToAIAsistantWindow(const QString& text) override
    {
        inserted.append(text);
        return true;
    }
};

// Services whose windows the test can reach.
struct FakeWindows {
    // A shared pointer, so a test can still question the panel after the view model has dropped
    // it.
    std::shared_ptr<FakeTranslationCoordinator> panel;
    std::shared_ptr<FakeWindowCoordinator> chat;
    std::shared_ptr<FakeWindowCoordinator> chatPrepare;
    // Weak, so that the fixture does not keep the pairing window alive and a test can see whether
    // the view model holds it.
    std::weak_ptr<FakeWindowCoordinator> qrCode;
    std::function<void()> whileQRCodePresented;
    QList<CoordinatorInfos> chatInfos;
    QList<CoordinatorInfos> chatPrepareInfos;
    std::shared_ptr<FakeAssistantFlow> assistant = std::make_shared<FakeAssistantFlow>();

    ShellWindowServices services()
    {
        ShellWindowServices services;
        services.translation = [this](const CoordinatorInfos& infos) {
            panel = std::make_shared<FakeTranslationCoordinator>(infos);
            return panel;
        };
        services.chat = [this](const CoordinatorInfos& infos) {
            chatInfos.append(infos);
            chat = std::make_shared<FakeWindowCoordinator>(infos);
            return chat;
        };
        services.chatPrepare = [this](const CoordinatorInfos& infos) {
            chatPrepareInfos.append(infos);
            chatPrepare = std::make_shared<FakeWindowCoordinator>(infos);
            return chatPrepare;
        };
        services.qrCode = [this](const CoordinatorInfos& infos) {
            auto coordinator = std::make_shared<FakeWindowCoordinator>(infos);
            // Copied when the window is requested, so a test must set whileQRCodePresented before
            // that.
            coordinator->whilePresented = whileQRCodePresented;
            qrCode = coordinator;
            return coordinator;
        };
        services.assistant = assistant;
        return services;
    }
};
