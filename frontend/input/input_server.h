// SPDX-License-Identifier: GPL-3.0-or-later
// The input-method server: made once at start-up under its connection name,
// it makes one controller per client connection with the controller factory
// it was given, and drops it when the client goes away.
#pragma once

#include "frontend/input/input_controller.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kolmira {

class InputServer {
public:
    using ControllerFactory =
        std::function<std::unique_ptr<InputController>(InputServer& server, Client* client)>;

    InputServer(std::string name, ControllerFactory factory);
    ~InputServer();
    InputServer(const InputServer&) = delete;
    InputServer& operator=(const InputServer&) = delete;

    const std::string& name() const { return name_; }

    // A client connects: its controller is made (once; a second connect of
    // the same client returns the same controller).
    InputController& connect(Client& client);
    // The client is gone: its controller is destroyed.
    void disconnect(Client& client);
    InputController* controllerFor(const Client& client) const;
    std::size_t connectionCount() const { return connections_.size(); }

private:
    struct Connection {
        Client* client;
        std::unique_ptr<InputController> controller;
    };

    std::string name_;
    ControllerFactory factory_;
    std::vector<Connection> connections_;
};

}  // namespace kolmira
