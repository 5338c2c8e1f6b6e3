// Lets a component end the program: the application offers it through the world's services.
#pragma once

namespace platform {

class QuitService {
public:
    // Ends the frame loop after this frame with `exitCode`.
    virtual void requestQuit(int exitCode) = 0;

protected:
    ~QuitService() = default;
};

} // namespace platform
