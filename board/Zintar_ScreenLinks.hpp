// What the board asks of two screens that live with the other screens: the prop bar and the game-over countdown.
// Each screen component puts itself into `Current` when its object is created and takes itself out when it goes;
// the board calls through these and does nothing while there is none.
#pragma once

#include <string>
#include <string_view>

namespace zintar {

// The prop bar "Canvas/BG/DaoJu": the counts of the four props and the cancel panel of an armed one.
class Zintar_PropBarLink {
public:
    static inline Zintar_PropBarLink* Current = nullptr;

    virtual void AddDaoJuNum(const std::string& daoJuName, int num) = 0;
    virtual void SubDaoJuNum(const std::string& daoJuName, int num) = 0;
    // The count owned of `daoJuName`; 0 for a name that is no prop.
    virtual int DaoJuNum(std::string_view daoJuName) const = 0;
    // Hides the cancel panel and every item's cancel button (a level clear, game over, a reset, the horn blown).
    virtual void HideCancelPanelAndButton() = 0;

protected:
    ~Zintar_PropBarLink() = default;
};

// The game-over countdown on "Canvas/BG/GameOverPanel", driven by the danger zone and paused by overlay screens.
class Zintar_CountdownLink {
public:
    static inline Zintar_CountdownLink* Current = nullptr;

    virtual void StartCountTime() = 0;
    // Stops it, back to the full time, text emptied; a pause in effect is dropped.
    virtual void StopCountTime() = 0;
    virtual bool IsCountTime() const = 0;
    // An overlay screen opened: pauses nest, one per open overlay.
    virtual void PauseCountTime() = 0;
    // That overlay closed: when the last one closes the countdown goes on from where it stood. A resume without
    // its pause does nothing.
    virtual void ResetCountTime() = 0;
    // Which round of pauses is counted: a pause taken in an earlier round is not resumed in this one.
    virtual int PauseRound() const = 0;
    // A board starts: every pause is forgotten and a new round begins.
    virtual void ForgetPauses() = 0;

protected:
    ~Zintar_CountdownLink() = default;
};

} // namespace zintar
