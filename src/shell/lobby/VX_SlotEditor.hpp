#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Shape.hpp"
#include "shell/lobby/VX_HeroLists.hpp"

class VX_PlayerOptionsBox;
class VX_PartyProfiles;
class VX_TouchButton;
class Zeph_TouchCheckBox;
class Zeph_TouchColorPicker;
class Zeph_TouchComboBox;
namespace platform {
class TextField;
}

// The editor of one player slot, laid over the lobby: the slot actions (free, computer,
// closed, invite, and the host's actions on a person) take effect at once; colour, team,
// start zone, ready and party are copied into the slot and sent on accept.
class VX_PlayerOptionsEditor : public platform::Sprite {
public:
    static constexpr double kWidth = 400, kHeight = 240;

    explicit VX_PlayerOptionsEditor(VX_PlayerOptionsBox& slot);
    ~VX_PlayerOptionsEditor() override;

    VX_PlayerOptionsBox& myBox;
    int mageIndex = 0, guard1Index = 0, guard2Index = 0;
    const VX_HeroLists::Lists& heroLists() const;

    void init();
    void syncDataFromMyBox();
    void setPopulated(bool on);
    void setTeamOptions(bool show);
    void setStartZoneOptions(bool show);
    void setHeroOptions(bool show);
    void changeStartZoneDP();
    void enableOptionBoxes();
    void disableOptionBoxes();
    void enableSlotOption(bool on);
    void setSlotOptions(const std::vector<std::string>& list, int selected);
    void updatePartyProfiles(bool remember = false);
    void updatePartyColor();
    void updateHeroRoster();
    void accept();
    // A change of the action choice, by its label.
    void slotActionChosen(const std::string& action);
    void partyTapped();
    void deconstruct();
    bool closed() const { return closed_; }

    std::shared_ptr<Zeph_TouchComboBox> pSlotOption, pStartZone;
    std::shared_ptr<Zeph_TouchColorPicker> pColor, pTeam;
    std::shared_ptr<Zeph_TouchCheckBox> pReady;
    std::shared_ptr<VX_PartyProfiles> partyProfiles;
    std::shared_ptr<platform::TextField> pName, pTeamLabel, colorLabel, teamLabel, startZoneLabel, heroesLabel,
        readyLabel;
    std::shared_ptr<VX_TouchButton> acceptButton;

    void destruct() override;

private:
    bool liveRoom() const;
    bool initialised_ = false;
    bool closed_ = false;
    bool syncing_ = false;
    bool optionBoxesEnabled_ = true;
    platform::EventListenerId partyTap_ = 0;
};
