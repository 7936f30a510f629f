// Login tokens and sessions of the game server.
#include "server/Sessions.hpp"

#include "server/Answer.hpp"
#include "server/Digest.hpp"

namespace localserver {

std::string issueLoginToken(Database& db, std::int64_t uin, std::int64_t now) {
    std::string token = randomHex(16);
    db.prepare("INSERT INTO login_token(uin, token_hash, expires_at) VALUES(?1, ?2, ?3) "
               "ON CONFLICT(uin) DO UPDATE SET token_hash = excluded.token_hash, expires_at = excluded.expires_at")
        .bind(1, uin)
        .bind(2, sha256Hex(token))
        .bind(3, now + TokenLifetimeSeconds)
        .run();
    return token;
}

bool takeLoginToken(Database& db, std::int64_t uin, std::string_view token, std::int64_t now) {
    {
        auto st = db.prepare("SELECT token_hash, expires_at FROM login_token WHERE uin = ?1");
        st.bind(1, uin);
        if (!st.step() || st.getInt(1) < now || !sameDigest(st.getText(0), sha256Hex(token))) return false;
    }
    db.prepare("DELETE FROM login_token WHERE uin = ?1").bind(1, uin).run();
    return true;
}

std::string openSession(Database& db, std::int64_t uin, std::int64_t now) {
    // Replaced sessions are kept for a day so that an old client hears "HintAccountReLogin".
    db.prepare("DELETE FROM session WHERE uin = ?1 AND replaced = 1 AND last_seen < ?2")
        .bind(1, uin)
        .bind(2, now - 86400)
        .run();
    db.prepare("UPDATE session SET replaced = 1, last_seen = ?2 WHERE uin = ?1 AND replaced = 0")
        .bind(1, uin)
        .bind(2, now)
        .run();
    // The answers kept for retries belong to the sessions just replaced, whose requests are refused
    // now, and to those of any account whose session ran out. Such a session was last seen before
    // its idle time, so only answers older than that are looked at (by their index), not every
    // account's.
    db.prepare("DELETE FROM replay WHERE uin = ?1").bind(1, uin).run();
    db.prepare("DELETE FROM replay WHERE created_at < ?1 AND NOT EXISTS "
               "(SELECT 1 FROM session WHERE session.uin = replay.uin AND replaced = 0 AND last_seen >= ?1)")
        .bind(1, now - SessionIdleSeconds)
        .run();
    std::string session = randomHex(16);
    db.prepare("INSERT INTO session(session_hash, uin, replaced, last_seen) VALUES(?1, ?2, 0, ?3)")
        .bind(1, sha256Hex(session))
        .bind(2, uin)
        .bind(3, now)
        .run();
    return session;
}

SessionCheck checkSession(Database& db, std::string_view sessionId, std::int64_t now) {
    if (sessionId.empty() || sessionId.size() > 128) return {0, ErrorKey::LoginInfoNonExist};
    std::string hash = sha256Hex(sessionId);
    auto st = db.prepare("SELECT uin, replaced, last_seen FROM session WHERE session_hash = ?1");
    st.bind(1, hash);
    if (!st.step()) return {0, ErrorKey::LoginInfoNonExist};
    std::int64_t uin = st.getInt(0);
    if (st.getInt(1) != 0) return {uin, ErrorKey::AccountReLogin};
    std::int64_t lastSeen = st.getInt(2);
    if (now - lastSeen > SessionIdleSeconds) {
        // The session has ended: nothing of it can be retried.
        db.prepare("DELETE FROM replay WHERE uin = ?1").bind(1, uin).run();
        return {uin, ErrorKey::LoginTimeOut};
    }
    // Touch the session at most once a minute, so reading requests rarely write.
    if (now - lastSeen >= 60)
        db.prepare("UPDATE session SET last_seen = ?2 WHERE session_hash = ?1").bind(1, hash).bind(2, now).run();
    return {uin, {}};
}

} // namespace localserver
