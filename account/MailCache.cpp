// The mailbox cache with its one-at-a-time fetch and the device's read marks; the endless rank.
#include "account/MailCache.hpp"

#include "account/AccountLinks.hpp"
#include "account/AnswerValue.hpp"
#include "core/Global.hpp"
#include "engine/Director.hpp"
#include "engine/Log.hpp"
#include "engine/UserDefault.hpp"

#include <map>
#include <set>

namespace MailData {

namespace {

// Keeps the mail lists of the last good fetch in memory and the ids of read mails in the user
// defaults, and posts an event when either changes. Sync asks for the lists through AccountLinks,
// finish takes the answer and hands a good one to apply, and then the waiting callbacks run. Read
// marks are loaded on first use and written back after a change.
constexpr const char* kMarksKey = "mail";
constexpr const char* kLists[] = {"friend_mail", "notice_mail", "system_mail"};

int fetching = 0;
engine::Json mailLists = engine::Json::object();
std::map<std::string, std::function<void()>> callbacks;
std::set<std::string> marks;
bool marksLoaded = false;

std::set<std::string> storedMarks()
{
    std::set<std::string> stored;
    const std::string text = engine::UserDefault::getInstance().getStringForKey(kMarksKey, "{}");
    std::string error;
    const auto json = engine::parseJson(text, &error);
    if (!json || !json->is_object()) {
        engine::logError("mail: the stored read marks are not a JSON object and were ignored " + error);
        return stored;
    }
    for (auto it = json->begin(); it != json->end(); ++it)
        stored.insert(it.key());
    return stored;
}

void ensureMarks()
{
    if (!marksLoaded) {
        marks = storedMarks();
        marksLoaded = true;
    }
}

// Rewrites the whole set as an object with the ids as keys: marks 12 and 15 become
// {"12":1,"15":1}. storedMarks reads back the keys alone, so the value 1 carries nothing.
void saveMarks()
{
    engine::Json json = engine::Json::object();
    for (const auto& id : marks)
        json[id] = 1;
    if (!engine::UserDefault::getInstance().setStringForKey(kMarksKey, engine::toJsonText(json)))
        engine::logError("mail: the read marks could not be written; they are kept for this run");
}

template <class F>
void eachMail(F&& fn)
{
    for (const char* list : kLists) {
        const engine::Json* mails = AnswerValue::member(mailLists, list);
        if (!mails || !mails->is_array())
            continue;
        for (const auto& mail : *mails)
            fn(mail);
    }
}

void apply(const engine::Json& data)
{
    mailLists = data.is_object() ? data : engine::Json::object();
    std::set<std::string> present;
    eachMail([&present](const engine::Json& mail) {
        if (const engine::Json* id = AnswerValue::member(mail, "mail_id"))
            present.insert(AnswerValue::idText(*id));
    });
    // Marks of mails the server no longer lists are dropped, or the stored set would keep growing:
    // stored marks 5 and 7 with mails 7 and 8 leave 7.
    std::set<std::string> kept;
    for (const auto& id : storedMarks())
        if (present.count(id))
            kept.insert(id);
    marks = std::move(kept);
    marksLoaded = true;
    saveMarks();
    engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(Global::MSG_MAIL);
}

void finish(int status, const engine::Json& data)
{
    // Cleared before the callbacks run, so one of them can start a new fetch.
    fetching = 0;
    if (status == 0) {
        apply(data);
    } else {
        // The lists already shown stay: a failed fetch is no empty mailbox.
        engine::logError("mail: the mail fetch failed; the mailbox keeps what it showed");
    }
    // The map is emptied before the calls, so a callback may add or remove names meanwhile; what
    // it adds waits for the next fetch.
    auto waiting = std::move(callbacks);
    callbacks.clear();
    for (auto& [name, fn] : waiting)
        if (fn)
            fn();
}

}  // namespace

void Sync()
{
    if (fetching == 1)
        return;
    // Set before the request goes out: if the answer came within the call, setting it afterwards
    // would leave it at 1 and block later fetches.
    fetching = 1;
    if (!AccountLinks::requestMail) {
        // Without a request hook the fetch ends as failed, so waiting callbacks still run and the
        // lists stay.
        finish(-1, engine::Json());
        return;
    }
    AccountLinks::requestMail([](int status, const engine::Json& data) { finish(status, data); });
}

void AddCallback(const std::string& name, std::function<void()> fn)
{
    // Stored before Sync, which may finish at once. If a fetch is already under way, the callback
    // is run by that one.
    callbacks[name] = std::move(fn);
    Sync();
}

void RmCallback(const std::string& name) { callbacks.erase(name); }

int NewMailNumber()
{
    ensureMarks();
    int unread = 0;
    eachMail([&unread](const engine::Json& mail) {
        const engine::Json* id = AnswerValue::member(mail, "mail_id");
        // A mail without an id cannot be matched to a mark and counts as unread.
        if (!id || !marks.count(AnswerValue::idText(*id)))
            ++unread;
    });
    return unread;
}

bool IsMailRead(const engine::Json& mailId)
{
    ensureMarks();
    return marks.count(AnswerValue::idText(mailId)) > 0;
}

void SetMailRead(const engine::Json& mailId)
{
    ensureMarks();
    marks.insert(AnswerValue::idText(mailId));
    saveMarks();
    engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(Global::MSG_MAIL);
}

const engine::Json& GetMailData() { return mailLists; }
bool isFetching() { return fetching == 1; }

void reset()
{
    fetching = 0;
    mailLists = engine::Json::object();
    callbacks.clear();
    marks.clear();
    // The stored marks are left alone; the next query reads them again.
    marksLoaded = false;
}

}  // namespace MailData

namespace InfinityRank {

void reset()
{
    friendRank.clear();
    thisWeekHightScore = 0;
}

}  // namespace InfinityRank
