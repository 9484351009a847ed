#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server::storage {

// Everything the game server keeps between runs, behind one interface so that request handlers
// never know which store holds it. Every operation is atomic: it either changes everything it
// describes or nothing. Times are Unix seconds supplied by the caller, so tests control the clock.

using Id = std::int64_t;

// A fault of the store itself (a damaged file, a full disk); handlers answer it as a server error.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---- accounts ----------------------------------------------------------------------------------

enum class AccountRole : int { Member = 0, Moderator = 1, Administrator = 2 };

struct Account {
    Id id = 0;
    std::string name;
    std::string email;
    std::string portal;
    bool receiveNews = false;
    bool receiveEmailNotifys = true;
    std::string avatar;
    std::int64_t created = 0;
    std::int64_t lastLogin = 0;   // 0 until the first login after registering
    std::int64_t lastOnline = 0;
    int mapSlots = 0;
    AccountRole role = AccountRole::Member;
};

struct NewAccount {
    std::string name;
    std::string passwordHash;  // the slow salted hash, never the client's digest
    std::string email;
    std::string portal;
    bool receiveNews = false;
    std::string avatar;
    int mapSlots = 0;
    std::vector<int> rosterClassIds;  // one hero of each class given at registration
    AccountRole role = AccountRole::Member;
    std::int64_t now = 0;
};

// One hero of an account's roster.
struct Hero {
    Id id = 0;
    Id accountId = 0;
    int classId = 0;
};

// ---- friends -----------------------------------------------------------------------------------

// The owner's view of one relation.
enum class FriendState : int { OwnRequest = -1, TheirRequest = -2, Friends = 1 };

struct FriendEntry {
    Id friendId = 0;
    std::string name;
    std::string avatar;
    FriendState state = FriendState::OwnRequest;
    std::int64_t lastOnline = 0;
    int gameInvites = 0;  // invitation games the owner sent to this player
};

enum class AddFriendResult { Requested, Accepted, AlreadyRequested, AlreadyFriends, NoSuchAccount, Self };

// ---- stored maps -------------------------------------------------------------------------------

struct StoredMap {
    Id id = -1;
    std::string name;
    std::string layout;
    std::string description;
    std::string teams;
    int tileset = 0;
    int maxPlayers = 2;
};

enum class MapResult { Ok, NoSlotLeft, NotFound };

// ---- recorded games ----------------------------------------------------------------------------

enum class GameStatus : int { Completed = 2, Running = 1, Searching = -1, Invited = -2, Declined = -3 };

// Game type ids as the end-of-game report numbers them.
enum class GameType : int { Unknown = 0, Ffa = 1, Duel = 2, Team = 3 };

struct GamePlayer {
    int seat = 0;           // position in the start command's player list
    Id accountId = 0;       // 0 for a guest or a computer player
    std::string name;
    int team = 0;           // the start command's team number (0-based)
    bool isBot = false;
    int turnPosition = 0;   // entry of the start command's turn order
    int result = -1;        // 1 won, 0 lost, -1 no result yet
    int inviteAnswer = -1;  // 1 accepted, 0 declined, -1 pending
    std::int64_t lastSeenCommand = 0;  // commands of the list this player has seen
};

struct NewGame {
    std::string startCommand;  // the "sG" text without gId and async
    std::string version;
    GameType gameType = GameType::Unknown;
    bool ranked = false;
    GameStatus status = GameStatus::Running;
    bool async = false;
    bool matchMade = false;
    Id creatorId = 0;
    std::vector<GamePlayer> players;
    std::int64_t now = 0;
};

struct GameRecord {
    Id id = 0;
    std::int64_t created = 0;
    std::string version;
    GameType gameType = GameType::Unknown;
    bool ranked = false;
    GameStatus status = GameStatus::Running;
    bool async = false;
    bool matchMade = false;
    Id creatorId = 0;
    Id whoseTurn = 0;
    std::int64_t lastTurn = 0;
    std::int64_t completed = 0;
    std::int64_t duration = 0;
    std::int64_t commandCount = 0;  // the start command counts as the first
    bool statsRecorded = false;
    std::vector<GamePlayer> players;
};

// A player entry of a game list row, with the avatar joined in.
struct GameListPlayer {
    Id accountId = 0;
    std::string name;
    int team = 0;
    std::string avatar;
    int result = -1;
    int inviteAnswer = -1;
};

// One game of a player's game list, from that player's point of view.
struct GameListEntry {
    GameRecord game;
    std::vector<GameListPlayer> players;
    Id ableToDrop = 0;       // the player whose turn it is, when the viewer may drop them
    int viewerAnswer = -1;   // the viewer's answer to an invitation
    bool active = false;     // running and the viewer's turn
    bool destinyAwaits = false;  // completed, and the viewer has not seen the end yet
};

struct GameListPage {
    std::int64_t total = 0;
    std::int64_t lowerLimit = 1;
    std::int64_t span = 30;
    std::vector<GameListEntry> entries;
};

enum class AccessResult { Ok, NoSuchGame, NotParticipant, Closed, NotInvited, Refused };

struct LoadedGame {
    GameRecord game;
    std::string commandList;      // "<c>" + command + "</c>" for each, the start command first
    std::int64_t firstAnimated = 0;  // commands the loader has already seen
    Id ableToDrop = 0;
};

struct AppendResult {
    AccessResult access = AccessResult::Ok;
    bool recorded = false;  // false for commands that are followed but not kept
    bool listFull = false;  // refused: the game's list would grow past kMaxCommandListBytes
};

// The most a game's command list may hold, in bytes of its "<c>" entries: a long battle keeps
// some hundred kilobytes. Every reply that carries the list ("Load Game") stays far below the
// frame and queue limits of a reader with it.
constexpr std::int64_t kMaxCommandListBytes = 1024 * 1024;

// The three heroes an invited player brings.
struct PartyHeroes {
    Id mage = 0;
    Id guard1 = 0;
    Id guard2 = 0;
};

struct MatchOffer {
    bool matched = false;
    Id gameId = 0;            // the waiting game offered, or the new searching game
    std::string commandList;  // the offered game's list
};

// ---- statistics --------------------------------------------------------------------------------

struct GameTypeRecord {
    std::int64_t wins = 0;
    std::int64_t losses = 0;
    int rating = 1000;
    std::int64_t lastPlayed = 0;
};

struct PlayerStats {
    Id accountId = 0;
    std::string name;
    std::string avatar;
    std::int64_t lastOnline = 0;
    GameTypeRecord duel, ffa, team, overall;
    std::int64_t unrankedWins = 0, unrankedLosses = 0, unrankedLastPlayed = 0;
    std::int64_t valor = 0, totalGames = 0, playTime = 0;
    std::int64_t kills = 0, deaths = 0, diceRolled = 0, damageDealt = 0, abilitiesUsed = 0;
    std::array<std::int64_t, 5> spells{};  // Augmentation, Destruction, Manipulation, Recovery, Summon
    int favoriteHeroClass = 0;             // 0 when no hero has fought yet
};

// Counters of one hero, as the end-of-game report names them.
struct HeroCounters {
    std::int64_t attacks = 0, diceRolled = 0, diceAgainst = 0, damageDealt = 0, damageTaken = 0;
    std::int64_t defeated = 0, creatureKills = 0, guardianKills = 0, mageKills = 0, abilitiesUsed = 0;
    std::array<std::int64_t, 5> spellsCast{};
    bool operator==(const HeroCounters&) const = default;
};

struct HeroStats {
    Hero hero;
    std::string ownerName;
    std::string ownerAvatar;
    std::int64_t battlesFought = 0, battlesWon = 0;
    HeroCounters counters;
    std::int64_t lastPlayed = 0;
};

struct ReportedPlayer {
    Id accountId = 0;
    int result = 0;  // gR
    std::int64_t valor = 0;
    int ratingChange = 0;          // rU as the client computed it; checked, never applied
    int typeRatingChange = 0;      // gTRU likewise
};

struct ReportedHero {
    Id heroId = 0;
    HeroCounters counters;
    bool won = false;
};

struct GameReport {
    Id gameId = -1;
    Id senderAccountId = 0;
    std::int64_t duration = 0;
    std::vector<ReportedPlayer> players;
    std::vector<ReportedHero> heroes;
    std::int64_t now = 0;
};

struct ReportResult {
    AccessResult access = AccessResult::Ok;
    bool alreadyRecorded = false;
    bool playersMismatch = false;
    bool clientFiguresDiffered = false;  // the client's rating changes were not the server's
    std::vector<int> ratingChanges;      // applied, in report order
    std::vector<int> typeRatingChanges;
};

// ---- leaderboards ------------------------------------------------------------------------------

enum class Board { Player, Hero, Member };

struct LeaderboardQuery {
    Board board = Board::Player;
    GameType gameType = GameType::Unknown;  // Unknown: the overall rating
    int heroClass = 0;                      // 0 every hero; -1 mages; -2 guardians; else one class
    std::string sortBy = "games";           // member directory: "name", "games", "playTime", "lastOnline"
    std::string memberName;                 // searched name, or empty
    std::int64_t pageNum = 1;
    std::int64_t itemsPerPage = 15;
};

struct LeaderboardRow {
    std::int64_t pos = 0;
    Id accountId = 0;
    std::string name;
    std::int64_t wins = 0, losses = 0;
    int rating = 0;
    int classId = 0;
    Id heroId = 0;
    std::int64_t kills = 0, deaths = 0;
    std::int64_t totalGames = 0, playTime = 0, lastOnline = 0;
};

struct LeaderboardPage {
    std::int64_t pageNum = 1;
    std::int64_t numPages = 1;
    std::vector<LeaderboardRow> rows;
    std::optional<std::int64_t> rowToSelect;  // after a search that found the name
    bool searchMissed = false;
};

// ---- the interface -----------------------------------------------------------------------------

class Storage {
public:
    virtual ~Storage() = default;

    // Accounts. Names are unique without regard to letter case.
    virtual std::optional<Id> createAccount(const NewAccount& account) = 0;  // nothing when taken
    virtual std::optional<Account> accountById(Id id) = 0;
    virtual std::optional<Account> accountByName(const std::string& name) = 0;
    virtual std::optional<std::string> passwordHash(Id id) = 0;
    virtual void setPasswordHash(Id id, const std::string& hash) = 0;
    virtual void setRole(Id id, AccountRole role) = 0;
    virtual void setEmail(Id id, const std::string& email) = 0;
    virtual void setAvatar(Id id, const std::string& avatar) = 0;
    virtual void setNotificationSettings(Id id, bool receiveNews, bool receiveEmailNotifys) = 0;
    // Marks a login and answers the lastLogin value it replaced.
    virtual std::int64_t recordLogin(Id id, std::int64_t now) = 0;
    virtual void setLastOnline(Id id, std::int64_t now) = 0;
    virtual std::vector<Hero> roster(Id accountId) = 0;

    // One-use login tokens (kept as digests), handed out after a registration.
    virtual void addLoginToken(Id accountId, const std::string& tokenDigest, std::int64_t expires) = 0;
    virtual std::optional<Id> takeLoginToken(const std::string& tokenDigest, std::int64_t now) = 0;

    // Friends.
    virtual AddFriendResult addFriend(Id owner, Id other) = 0;
    virtual bool removeFriend(Id owner, Id other) = 0;  // drop, decline or withdraw
    virtual std::vector<FriendEntry> friends(Id owner) = 0;
    virtual std::optional<FriendState> friendState(Id owner, Id other) = 0;

    // Stored maps of one account.
    virtual std::vector<StoredMap> maps(Id accountId) = 0;
    virtual std::optional<StoredMap> map(Id accountId, Id mapId) = 0;
    virtual MapResult saveNewMap(Id accountId, StoredMap& map) = 0;  // sets map.id
    virtual MapResult overwriteMap(Id accountId, const StoredMap& map) = 0;
    virtual MapResult deleteMap(Id accountId, Id mapId) = 0;

    // Recorded games.
    virtual Id createGame(const NewGame& game) = 0;
    virtual std::optional<GameRecord> game(Id gameId) = 0;
    // A game's command list as loading it gives, without marking it seen; empty for no game.
    virtual std::string commandList(Id gameId) = 0;
    virtual bool isParticipant(Id gameId, Id accountId) = 0;
    // Appends what a player of the game sent on the "cmd" channel, one command or a "<c>" list
    // of them, each as an entry of its own, and follows the turn; all or nothing.
    virtual AppendResult appendCommand(Id gameId, Id senderAccountId, const std::string& text,
                                       std::int64_t now) = 0;
    virtual GameListPage gameList(Id viewerId, std::int64_t lowerLimit, std::int64_t span, std::int64_t now) = 0;
    // Only for participants; marks the list as seen by the loader.
    virtual AccessResult loadGame(Id gameId, Id viewerId, std::int64_t now, LoadedGame& out) = 0;
    virtual AccessResult loadInvite(Id gameId, Id viewerId, LoadedGame& out) = 0;
    virtual AccessResult answerInvitation(Id gameId, Id accountId, bool accept, const PartyHeroes& heroes,
                                          std::int64_t now) = 0;

    // Match-making: takes the oldest waiting game of somebody else (held for this account for a
    // while) or, when none waits, keeps the given game as searching. One transaction, so two
    // requests never take one waiting game.
    virtual MatchOffer offerMatch(Id accountId, const NewGame& searching, std::int64_t now) = 0;
    // Fills the held place with the taker's start command and record; the game then runs.
    virtual AccessResult completeMatch(Id gameId, Id accountId, const std::string& startCommand,
                                       std::int64_t now) = 0;

    // End-of-game report, accepted once per game.
    virtual ReportResult recordGameStats(const GameReport& report) = 0;
    virtual std::optional<PlayerStats> playerStats(Id accountId) = 0;
    virtual std::optional<HeroStats> heroStats(Id heroId) = 0;
    virtual LeaderboardPage leaderboard(const LeaderboardQuery& query) = 0;

    // Badge counts and news.
    virtual int activeGameCount(Id accountId) = 0;
    virtual int friendRequestCount(Id accountId) = 0;
    // Games the account created that are still in this state (invitations out, searches waiting).
    virtual int createdGameCount(Id accountId, GameStatus status) = 0;
    virtual void addNewsItem(const std::string& html, std::int64_t now) = 0;
    virtual std::vector<std::string> newsItems(int limit) = 0;
};

}  // namespace server::storage
