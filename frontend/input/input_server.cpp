// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/input/input_server.h"

#include <algorithm>
#include <stdexcept>

namespace kolmira {

// Keeps one controller per connected client, found by comparing client addresses, so a client must
// stay at the same address from connect to disconnect. The server owns the controllers but not the
// clients.
InputServer::InputServer(std::string name, ControllerFactory factory)
    : name_(std::move(name)), factory_(std::move(factory)) {
    // Rejecting an empty factory here lets connect call it unchecked.
    if (!factory_) throw std::invalid_argument("InputServer needs a controller factory");
}

InputServer::~InputServer() {
    // Controllers go before the server they point to, newest first.
    while (!connections_.empty()) connections_.pop_back();
}

InputController& InputServer::connect(Client& client) {
    if (auto* existing = controllerFor(client)) return *existing;
    auto controller = factory_(*this, &client);
    if (!controller) throw std::runtime_error("controller factory made no controller");
    // Reached only after the factory succeeded, so a failed connect leaves the list unchanged.
    // Growing the list moves the owning pointers, not the controllers, so references returned
    // earlier stay valid.
    connections_.push_back({&client, std::move(controller)});
    return *connections_.back().controller;
}

void InputServer::disconnect(Client& client) {
    auto it = std::find_if(connections_.begin(), connections_.end(),
                           [&](const Connection& c) { return c.client == &client; });
    if (it == connections_.end()) return;
    // Destroy outside the list, so a controller's teardown sees a
    // consistent server.
    auto controller = std::move(it->controller);
    // From here on controllerFor returns null for this client, even while its controller's
    // destructor runs.
    connections_.erase(it);
    controller.reset();
}

InputController* InputServer::controllerFor(const Client& client) const {
    for (const auto& c : connections_)
        if (c.client == &client) return c.controller.get();
    return nullptr;
}

}  // namespace kolmira
