// The turn check of an asynchronous game keeps the state of the game it checked last, so that
// the next command to that game is not checked by playing the whole record again. Its verdicts
// are those of a check that plays the record from its start.
#include "GameReferee.hpp"
#include "core/VX_BuiltInMapData.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two members on Solace, accounts `first` and the one after it, every card in the deck.
std::string startOf(std::int64_t first) {
    const VX_BuiltInMapData& solace = VX_BuiltInMapData::all().front();
    std::string deck;
    for (int i = 0; i < 50; ++i) deck += (i ? "," : "") + std::to_string(i);
    std::string players;
    for (int seat = 0; seat < 2; ++seat)
        players += std::string(seat ? "," : "") + "n:P" + std::to_string(seat + 1) + ";iB:0;sZ:0;t:" +
                   std::to_string(seat) + ";c:0;vxCId:1;g1CId:5;g2CId:6;vxHId:0;g1HId:0;g2HId:0;vxId:" +
                   std::to_string(first + seat);
    return std::string("<c>cT=sG|v=1.8.7|sZ=0|tT=0|dE=1|r=1|o=1|t=0|hS=2|mL=") + solace.layout +
           "|mT=" + std::to_string(solace.tileset) + "|mP=2|mN=" + solace.name + "|mId=" + std::to_string(solace.id) +
           "|pS=" + players + "|rTO=0,1|sS=" + deck + "|sT=0</c>";
}

}  // namespace

TEST(GameRefereeTest, ACheckOnTheKeptStateSaysWhatACheckFromTheStartSays) {
    using vxserver::GameReferee::turnRefusal;
    std::string record = startOf(1);
    const std::string other = startOf(3);
    struct Step {
        std::int64_t sender;
        std::string sent;
        bool kept;
    };
    // Units 1 to 3 are the first player's, 4 to 6 the second's, all standing around 2;1.
    const std::vector<Step> steps = {
        {2, "cT=sT", false},
        {1, "cT=sT|lC=1", true},
        {1, "cT=uA|lC=2|uId=1|aT=A|i=0|pTT=s|pT=1;3", true},
        {1, "cT=uA|lC=3|uId=1|aT=A|i=0|pTT=s|pT=1;3", false},
        // A list whose second command is refused is kept whole or not at all.
        {1, "<c>cT=uA|uId=2|aT=A|i=0|pTT=s|pT=3;0</c><c>cT=uA|uId=3|aT=A|i=0|pTT=s|pT=12;10</c>", false},
        {1, "cT=uA|uId=2|aT=A|i=0|pTT=s|pT=3;0", true},
        {1, "cT=uWT|nId=2", true},
        {1, "cT=eT|lC=4|nId=2", true},
        {1, "cT=sT", false},
        {2, "cT=sT", true},
        {2, "cT=uA|uId=4|aT=A|i=0|pTT=s|pT=1;1", true},
        {2, "cT=uA|uId=1|aT=A|i=0|pTT=s|pT=2;2", false},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        // On the state the previous check left.
        const std::string onKept = turnRefusal(record, step.sender, step.sent);
        // From the start: a check of another game first drops the kept state.
        EXPECT_EQ(turnRefusal(other, 3, "cT=sT"), "");
        const std::string fromStart = turnRefusal(record, step.sender, step.sent);
        EXPECT_EQ(onKept, fromStart) << "step " << i << ": " << step.sent;
        EXPECT_EQ(onKept.empty(), step.kept) << "step " << i << ": " << step.sent << ": " << onKept;
        if (!fromStart.empty()) continue;
        // The store keeps what is not run on arrival, without the fields meant for the server.
        if (step.sent.rfind("cT=uWT", 0) == 0) continue;
        std::string text = step.sent;
        if (text.rfind("<c>", 0) != 0) text = "<c>" + text + "</c>";
        for (const char* field : {"|lC=1", "|lC=2", "|lC=3", "|lC=4", "|nId=2"})
            for (auto at = text.find(field); at != std::string::npos; at = text.find(field))
                text.erase(at, std::string(field).size());
        record += text;
    }
    vxserver::GameReferee::dropKeptState();
}
