#pragma once

#include <functional>
#include <memory>

namespace tamberlode {

// The answers to a found update (and to a downloaded one).
enum class UpdateChoice { skip, install, dismiss };

// A one-shot answer the updater waits for. Copies share one answer; the first
// answer counts and later ones do nothing. When the last copy goes away
// unanswered the answer is `dismiss`, so a driver that drops a reply can never
// leave the updater's session waiting.
class UpdateReply {
public:
    using Answer = std::function<void(UpdateChoice)>;

    UpdateReply() = default;
    explicit UpdateReply(Answer answer);

    void answer(UpdateChoice choice) const;
    bool isPending() const;
    // Lets go of this copy without answering.
    void release() { state_.reset(); }

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace tamberlode
