#pragma once

#include <stdexcept>

#include "engine/ActionTarget.h"
#include "engine/Node.h"
#include "ui/PageNavigator.h"

// A full-screen page. The constructor stores the page's arguments; Create builds its nodes and
// registers its listeners just before the page goes on the stage; Destroy undoes all of it
// after the page has faded out, before it leaves the stage. Each is called exactly once. A page
// is the action target of the rich texts it shows.
class BasePage : public engine::Node, public engine::ActionTarget {
public:
    virtual void Create() = 0;
    virtual void Destroy() = 0;

    // Given by whoever puts the page on the stage, before Create.
    void SetNavigator(PageNavigator& navigator) { _navigator = &navigator; }

protected:
    // The way to the other pages.
    PageNavigator& Navigator() const {
        if (!_navigator) {
            throw std::logic_error("the page was given no navigator");
        }
        return *_navigator;
    }

private:
    PageNavigator* _navigator = nullptr;
};
