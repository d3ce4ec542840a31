// SPDX-License-Identifier: GPL-3.0-or-later
// Base of the per-client object of the input method. The server makes one
// for every client connection and calls it on the main thread.
#pragma once

#include "frontend/input/key_event.h"
#include "frontend/input/text_input_client.h"

#include <string>
#include <vector>

namespace kolmira {

class InputServer;

class InputController {
public:
    // `delegate` is an optional object of the front end's choice.
    InputController(InputServer* server, void* delegate, Client* client)
        : server_(server), delegate_(delegate), client_(client) {}
    virtual ~InputController() = default;
    InputController(const InputController&) = delete;
    InputController& operator=(const InputController&) = delete;

    // The client gains the input method.
    virtual void activateServer(Client* sender) { (void)sender; }
    // The client loses it (focus moves away, the window closes, ...).
    virtual void deactivateServer(Client* sender) { (void)sender; }
    // Every event for the client: true when the input method consumed it,
    // false when the client must process it as if there were none.
    virtual bool handleEvent(const KeyEvent* event, Client* sender) {
        (void)event;
        (void)sender;
        return false;
    }
    // The candidate strings on offer for the client.
    virtual std::vector<std::string> candidates(Client* sender) {
        (void)sender;
        return {};
    }

    // The controller's current client object.
    Client* client() const { return client_; }
    InputServer* server() const { return server_; }
    void* delegate() const { return delegate_; }

private:
    InputServer* server_;
    void* delegate_;
    Client* client_;
};

}  // namespace kolmira
