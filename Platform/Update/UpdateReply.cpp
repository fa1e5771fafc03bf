#include "Platform/Update/UpdateReply.h"

namespace tamberlode {

struct UpdateReply::State {
    Answer answer;
    bool answered = false;

    void give(UpdateChoice choice) {
        if (answered)
            return;
        answered = true;
        // Moved out first: answering may drop the last copy of this reply.
        Answer call = std::move(answer);
        if (call)
            call(choice);
    }
    ~State() { give(UpdateChoice::dismiss); }
};

UpdateReply::UpdateReply(Answer answer) : state_(std::make_shared<State>()) {
    state_->answer = std::move(answer);
}

void UpdateReply::answer(UpdateChoice choice) const {
    if (state_)
        state_->give(choice);
}

bool UpdateReply::isPending() const {
    return state_ && !state_->answered;
}

} // namespace tamberlode
