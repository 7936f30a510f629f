// The mailbox's requests: the lists (seven days, thirty mails at most), one attachment taken, and
// every friend attachment at once; each attachment is paid once and its mail leaves the list.
#pragma once

#include "server/Mail.hpp"
#include "server/ServerContext.hpp"

namespace localserver {

Answer getMail(GameCall& call);             // "get_mail"
Answer getMailAttach(GameCall& call);       // "get_mail_attach"
Answer getMassAttachMail(GameCall& call);   // "get_mass_attach_mail"

} // namespace localserver
