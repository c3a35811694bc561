-- Wireshark dissector for the QRX-512 setup protocol (qrx-setup, qrxctl, qrx-apsim).
--
-- Install: copy this file into ~/.local/lib/wireshark/plugins/ (or the system plugin folder), or
-- load it for one run: tshark -X lua_script:qrx.lua -o qrx.password:SECRET -r capture.pcap
--
-- Every datagram starts with an 18-byte header ("SWP12345", version 2, sender MAC, command,
-- big-endian payload length). The payload is RC4-enciphered with the administrator password
-- (or the program's default key while the password is blank), except in discovery (command 0).
-- Given the password as the preference "qrx.password", the payload is deciphered and its items
-- are decoded; without it the header is shown and the payload is marked as enciphered.
-- Malformed datagrams are flagged with expert info; the dissector never raises an error.

local qrx = Proto("qrx", "QRX-512 Setup Protocol")

local DEVICE_PORT = 5432
local LOCAL_PORT = 5433
local HEADER_LEN = 18
local SURVEY_ENTRY_LEN = 49
local MAGIC = "SWP12345"
local DEFAULT_KEY = "pmoqatvyrb7281hgcwnx"

local commands = {
    [0] = "Discovery",
    [1] = "Login",
    [2] = "Logout",
    [3] = "Get configuration",
    [4] = "Set configuration",
    [6] = "Event",
    [7] = "Site survey",
    [8] = "Station get configuration",
    [9] = "Station set configuration",
}

local item_types = {
    [0x00] = "DEVICE_MODE",
    [0x01] = "DEVICE_NAME",
    [0x02] = "DEVICE_MAC",
    [0x30] = "IP_MODE",
    [0x31] = "LAN_IP",
    [0x32] = "LAN_NETMASK",
    [0x33] = "LAN_GATEWAY",
    [0x50] = "WL_SSID",
    [0x51] = "WL_CH_LIST",
    [0x52] = "WL_EXT_CH",
    [0x53] = "WL_STD_CH",
    [0x54] = "WL_MODE",
    [0x59] = "WL_STA_FLAG",
    [0x60] = "WL_SECURITY_MODE",
    [0x61] = "WL_AUTH_MODE",
    [0x62] = "WL_WEPKEY_LEN",
    [0x63] = "WL_WEPKEY",
    [0x67] = "WL_WEPKEY_INDEX",
    [0x68] = "WL_WPA_MODE",
    [0x69] = "WL_WPA_CIPHER",
    [0x6A] = "WL_WPA_PSK",
    [0x6B] = "WL_WPS_PBC",
    [0x6C] = "WL_WPS_PIN",
    [0x90] = "TLVTYPE_OTHER_AUTH",
    [0x91] = "TLVTYPE_OTHER_RESULT",
    [0x92] = "TLVTYPE_OTHER_PORT",
    [0x93] = "TLVTYPE_OTHER_GET_ALL",
    [0x95] = "TLVTYPE_OTHER_CONNECTTIMEOUT",
    [0x96] = "TLVTYPE_OTHER_WPS_STATUS",
}

local device_modes = { [0] = "Query", [1] = "Access point", [2] = "Wireless bridge" }
local ip_modes = { [0] = "Static", [1] = "Automatic (DHCP)" }
local wireless_modes = {
    [0] = "2.4GHz 802.11 b/g mixed mode",
    [1] = "2.4GHz 802.11 b only",
    [2] = "2.4GHz 802.11 a only",
    [3] = "2.4GHz 802.11 a/b/g mixed mode",
    [4] = "2.4GHz 802.11 g only",
    [5] = "2.4GHz 802.11 a/b/g/n mixed mode",
    [6] = "2.4GHz 802.11 n only",
    [7] = "2.4GHz 802.11 g/n mixed mode",
    [8] = "2.4GHz 802.11 a/n mixed mode",
    [9] = "2.4GHz 802.11 b/g/n mixed mode",
}
local security_modes = { [0] = "None", [1] = "WEP", [2] = "WPA-PSK" }
local auth_modes = { [0] = "Open", [1] = "Shared", [2] = "Automatic" }
local wep_lengths = { [0] = "64-bit", [1] = "128-bit" }
local wpa_modes = { [0] = "WPA only", [1] = "WPA2 only", [2] = "WPA or WPA2" }
local wpa_ciphers = { [0] = "TKIP", [1] = "AES", [2] = "TKIP and AES" }
local survey_encryptions = { [0] = "None", [1] = "WEP", [2] = "TKIP", [3] = "AES", [4] = "TKIP and AES" }
local survey_authentications = {
    [0] = "Open",
    [2] = "WPA-PSK",
    [3] = "WPA2-PSK",
    [4] = "WPA-PSK/WPA2-PSK",
    [5] = "WPA",
    [6] = "WPA2",
    [7] = "WPA/WPA2",
}
local wps_states = {
    [0] = "Not used",
    [1] = "Idle",
    [2] = "WSC Fail(Ignore this if Intel/Marvell registrar used)",
    [3] = "Start WSC Process",
    [4] = "Received EAPOL-Start",
    [5] = "Sending EAP-Req(ID)",
    [6] = "Receive EAP-Rsp(ID)",
    [7] = "Receive EAP-Req with wrong WSC SMI Vendor Id",
    [8] = "Receive EAPReq with wrong WSC Vendor Type",
    [9] = "Sending EAP-Req(WSC_START)",
    [10] = "Send M1",
    [11] = "Received M1",
    [12] = "Send M2",
    [13] = "Received M2",
    [14] = "Received M2D",
    [15] = "Send M3",
    [16] = "Received M3",
    [17] = "Send M4",
    [18] = "Received M4",
    [19] = "Send M5",
    [20] = "Received M5",
    [21] = "Send M6",
    [22] = "Received M6",
    [23] = "Send M7",
    [24] = "Received M7",
    [25] = "Send M8",
    [26] = "Received M8",
    [27] = "Processing EAP Response (ACK)",
    [28] = "Processing EAP Request (Done)",
    [29] = "Processing EAP Response (Done)",
    [30] = "Sending EAP-Fail",
    [31] = "WSC_ERROR_HASH_FAIL",
    [32] = "WSC_ERROR_HMAC_FAIL",
    [33] = "WSC_ERROR_DEV_PWD_AUTH_FAIL",
    [34] = "Configured",
    [35] = "SCAN AP",
    [36] = "EAPOL START SENT",
    [37] = "WSC_EAP_RSP_DONE_SENT",
    [38] = "WAIT PINCODE",
    [257] = "PBC:TOO MANY AP",
    [258] = "PBC:NO AP",
    [259] = "EAP_FAIL_RECEIVED",
    [260] = "EAP_NONCE_MISMATCH",
    [261] = "EAP_INVALID_DATA",
    [262] = "PASSWORD_MISMATCH",
    [263] = "EAP_REQ_WRONG_SMI",
    [264] = "EAP_REQ_WRONG_VENDOR_TYPE",
}

local function text_of(table_, code)
    return table_[code] or "Unknown"
end

-- Header
local f = {}
f.magic = ProtoField.string("qrx.magic", "Magic")
f.version = ProtoField.uint8("qrx.version", "Version")
f.mac = ProtoField.ether("qrx.mac", "Sender MAC")
f.command = ProtoField.uint8("qrx.command", "Command", base.DEC, commands)
f.length = ProtoField.uint16("qrx.length", "Payload length")
f.direction = ProtoField.string("qrx.direction", "Direction")
f.payload = ProtoField.bytes("qrx.payload", "Payload")
f.enciphered = ProtoField.bytes("qrx.enciphered", "Enciphered payload")
f.trailing = ProtoField.bytes("qrx.trailing", "Bytes after the payload")
-- Items
f.item = ProtoField.bytes("qrx.item", "Item")
f.item_type = ProtoField.uint8("qrx.item.type", "Type", base.HEX, item_types)
f.item_length = ProtoField.uint8("qrx.item.length", "Length")
f.item_value = ProtoField.bytes("qrx.item.value", "Value")
f.device_mode = ProtoField.uint8("qrx.device_mode", "Operating mode", base.DEC, device_modes)
f.device_name = ProtoField.string("qrx.device_name", "Device name")
f.device_mac = ProtoField.ether("qrx.device_mac", "Device MAC")
f.ip_mode = ProtoField.uint8("qrx.ip_mode", "IP mode", base.DEC, ip_modes)
f.lan_ip = ProtoField.ipv4("qrx.lan_ip", "IP address")
f.lan_netmask = ProtoField.ipv4("qrx.lan_netmask", "Subnet mask")
f.lan_gateway = ProtoField.ipv4("qrx.lan_gateway", "Gateway")
f.ssid = ProtoField.string("qrx.ssid", "SSID")
f.channels = ProtoField.string("qrx.channels", "Channels offered")
f.ext_ch = ProtoField.uint8("qrx.ext_ch", "Extension channel")
f.std_ch = ProtoField.uint8("qrx.std_ch", "Standard channel", base.DEC, { [0] = "Automatic" })
f.wl_mode = ProtoField.uint8("qrx.wl_mode", "Wireless mode", base.DEC, wireless_modes)
f.sta_flag = ProtoField.uint8("qrx.sta_flag", "Station flag")
f.security = ProtoField.uint8("qrx.security", "Security mode", base.DEC, security_modes)
f.auth = ProtoField.uint8("qrx.auth", "WEP authentication", base.DEC, auth_modes)
f.wep_key_len = ProtoField.uint8("qrx.wep_key_len", "WEP key length", base.DEC, wep_lengths)
f.wep_key = ProtoField.string("qrx.wep_key", "WEP key")
f.wep_key_index = ProtoField.uint8("qrx.wep_key_index", "WEP key index")
f.wpa_mode = ProtoField.uint8("qrx.wpa_mode", "WPA mode", base.DEC, wpa_modes)
f.wpa_cipher = ProtoField.uint8("qrx.wpa_cipher", "WPA cipher", base.DEC, wpa_ciphers)
f.wpa_psk = ProtoField.string("qrx.wpa_psk", "WPA pre-shared key")
f.wps_pbc = ProtoField.none("qrx.wps_pbc", "WPS push button")
f.wps_pin = ProtoField.string("qrx.wps_pin", "WPS PIN")
f.wps_pin_number = ProtoField.uint32("qrx.wps_pin_number", "WPS PIN (number)")
f.auth_phrase = ProtoField.string("qrx.auth_phrase", "Authentication phrase")
f.result = ProtoField.uint8("qrx.result", "Result")
f.port = ProtoField.uint16("qrx.port", "Port for the following requests")
f.get_all = ProtoField.uint8("qrx.get_all", "Get whole configuration")
f.connect_timeout = ProtoField.bytes("qrx.connect_timeout", "Connection time-out")
f.wps_status = ProtoField.uint32("qrx.wps_status", "WPS status", base.DEC, wps_states)
-- Site-survey entries
f.survey_entry = ProtoField.bytes("qrx.survey", "Access point")
f.survey_flag = ProtoField.uint8("qrx.survey.flag", "Entry flag")
f.survey_ssid = ProtoField.string("qrx.survey.ssid", "SSID")
f.survey_bssid = ProtoField.ether("qrx.survey.bssid", "BSSID")
f.survey_signal = ProtoField.uint32("qrx.survey.signal", "Signal (%)")
f.survey_channel = ProtoField.uint32("qrx.survey.channel", "Channel")
f.survey_encryption = ProtoField.uint8("qrx.survey.encryption", "Encryption", base.DEC, survey_encryptions)
f.survey_authentication =
    ProtoField.uint8("qrx.survey.authentication", "Authentication", base.DEC, survey_authentications)
f.survey_icon = ProtoField.uint8("qrx.survey.icon", "Icon flag")
f.survey_wps = ProtoField.uint8("qrx.survey.wps", "WPS offered")

local field_list = {}
for _, field in pairs(f) do
    field_list[#field_list + 1] = field
end
qrx.fields = field_list

local e = {
    malformed = ProtoExpert.new("qrx.malformed", "Malformed datagram", expert.group.MALFORMED,
        expert.severity.ERROR),
    short_item = ProtoExpert.new("qrx.short_item", "Item shorter than its field", expert.group.MALFORMED,
        expert.severity.WARN),
    enciphered = ProtoExpert.new("qrx.enciphered.note", "Payload is enciphered", expert.group.DECRYPTION,
        expert.severity.NOTE),
    wrong_key = ProtoExpert.new("qrx.wrong_key", "Deciphered payload does not parse: wrong password?",
        expert.group.DECRYPTION, expert.severity.WARN),
    unknown = ProtoExpert.new("qrx.unknown", "Unknown command or item type", expert.group.UNDECODED,
        expert.severity.NOTE),
    trailing = ProtoExpert.new("qrx.trailing_byte", "Lone trailing byte ignored", expert.group.PROTOCOL,
        expert.severity.NOTE),
}
qrx.experts = { e.malformed, e.short_item, e.enciphered, e.wrong_key, e.unknown, e.trailing }

qrx.prefs.password = Pref.string("Administrator password", "",
    "The administrator password of the device; it keys the RC4 cipher of every payload except discovery")
qrx.prefs.blank_password = Pref.bool("Devices use a blank password", false,
    "Decipher with the program's default key (the key of a blank password) when no password is set")
qrx.prefs.device_port = Pref.uint("Device UDP port", DEVICE_PORT, "The port the devices listen on")
qrx.prefs.local_port = Pref.uint("Computer UDP port", LOCAL_PORT, "The port the setup program sends from")

-- RC4 (the same call enciphers and deciphers). Byte XOR without relying on the Lua version's
-- operators or bit library.
local function bxor(a, b)
    if bit32 then
        return bit32.bxor(a, b)
    end
    if bit then
        return bit.band(bit.bxor(a, b), 0xFF)
    end
    local r, p = 0, 1
    while a > 0 or b > 0 do
        local x, y = a % 2, b % 2
        if x ~= y then
            r = r + p
        end
        a, b, p = (a - x) / 2, (b - y) / 2, p * 2
    end
    return r
end

local function rc4(key, data_tvb)
    if #key == 0 then
        key = DEFAULT_KEY
    end
    local s = {}
    for n = 0, 255 do
        s[n] = n
    end
    local j, k = 0, 1
    for n = 0, 255 do
        j = (j + key:byte(k) + s[n]) % 256
        s[n], s[j] = s[j], s[n]
        k = k % #key + 1
    end
    local len = data_tvb:len()
    local out = ByteArray.new()
    out:set_size(len)
    local i = 0
    j = 0
    for n = 0, len - 1 do
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out:set_index(n, bxor(data_tvb:range(n, 1):uint(), s[(s[i] + s[j]) % 256]))
    end
    return out
end

-- One item's decoded value under its item subtree. Returns a short text for the Info column.
local fixed_width = {
    [0x00] = 1, [0x02] = 6, [0x30] = 1, [0x31] = 4, [0x32] = 4, [0x33] = 4, [0x52] = 1, [0x53] = 1,
    [0x54] = 1, [0x59] = 1, [0x60] = 1, [0x61] = 1, [0x62] = 1, [0x67] = 1, [0x68] = 1, [0x69] = 1,
    [0x91] = 1, [0x92] = 2, [0x93] = 1, [0x96] = 4,
}
local byte_fields = {
    [0x00] = f.device_mode, [0x30] = f.ip_mode, [0x52] = f.ext_ch, [0x53] = f.std_ch, [0x54] = f.wl_mode,
    [0x59] = f.sta_flag, [0x60] = f.security, [0x61] = f.auth, [0x62] = f.wep_key_len,
    [0x67] = f.wep_key_index, [0x68] = f.wpa_mode, [0x69] = f.wpa_cipher, [0x91] = f.result,
    [0x93] = f.get_all,
}
local text_fields = {
    [0x01] = f.device_name, [0x50] = f.ssid, [0x63] = f.wep_key, [0x6A] = f.wpa_psk, [0x90] = f.auth_phrase,
}
local address_fields = { [0x31] = f.lan_ip, [0x32] = f.lan_netmask, [0x33] = f.lan_gateway }

local function decode_item(tree, ty, value, len, command)
    local want = fixed_width[ty]
    if want and len < want then
        if len > 0 then
            tree:add(f.item_value, value)
        end
        tree:add_proto_expert_info(e.short_item, string.format("%s has %d bytes, needs %d",
            text_of(item_types, ty), len, want))
        return nil
    end
    if byte_fields[ty] then
        local v = value:range(0, 1)
        local added = tree:add(byte_fields[ty], v)
        if ty == 0x91 then
            -- Any value other than 0 is a success.
            added:set_text(string.format("Result: %s (%d)", v:uint() == 0 and "Failure" or "Success", v:uint()))
            return "Result=" .. v:uint()
        elseif ty == 0x00 then
            return "Mode=" .. v:uint()
        elseif ty == 0x30 then
            return v:uint() == 0 and "Static IP" or "DHCP"
        end
        return nil
    end
    if text_fields[ty] then
        if len > 0 then
            tree:add(text_fields[ty], value)
            if ty == 0x01 or ty == 0x50 then
                return value:string()
            end
        else
            tree:add(text_fields[ty], "")
        end
        return nil
    end
    if address_fields[ty] then
        tree:add(address_fields[ty], value:range(0, 4))
        return nil
    end
    if ty == 0x02 then
        tree:add(f.device_mac, value:range(0, 6))
    elseif ty == 0x51 then
        local list = {}
        for n = 0, len - 1 do
            list[#list + 1] = tostring(value:range(n, 1):uint())
        end
        if len > 0 then
            tree:add(f.channels, value, table.concat(list, " "))
        else
            tree:add(f.channels, "")
        end
    elseif ty == 0x6B then
        tree:add(f.wps_pbc, value)
        return "WPS push button"
    elseif ty == 0x6C then
        -- A number in the configuration reply; text in the WPS requests and the bridge's PIN reply.
        if command == 3 and len == 4 then
            tree:add(f.wps_pin_number, value:range(0, 4))
        elseif len > 0 then
            tree:add(f.wps_pin, value)
            return "PIN " .. value:string()
        end
    elseif ty == 0x92 then
        tree:add(f.port, value:range(0, 2))
        return "Port=" .. value:range(0, 2):uint()
    elseif ty == 0x95 then
        tree:add(f.connect_timeout, value)
        return "Connection time-out"
    elseif ty == 0x96 then
        local code = value:range(0, 4):uint()
        tree:add(f.wps_status, value:range(0, 4))
        return string.format("WPS %d %s", code, text_of(wps_states, code))
    else
        if len > 0 then
            tree:add(f.item_value, value)
        end
        tree:add_proto_expert_info(e.unknown, string.format("Unknown item type 0x%02X", ty))
    end
    return nil
end

-- TLV items, the same loop as the program's: stop when an item runs past the payload.
-- Returns whether the payload parsed cleanly and the texts for the Info column.
local function decode_items(tree, payload, command)
    local n = payload:len()
    local o = 0
    local clean = true
    local info = {}
    while n - o >= 2 do
        local ty = payload:range(o, 1):uint()
        local len = payload:range(o + 1, 1):uint()
        if o + 2 + len > n then
            local bad = tree:add(f.item, payload:range(o))
            bad:set_text(string.format("Item 0x%02X of %d bytes runs past the payload", ty, len))
            bad:add_proto_expert_info(e.malformed, "not enough bytes in buffer")
            return false, info
        end
        local range = payload:range(o, 2 + len)
        local sub = tree:add(f.item, range)
        sub:set_text(string.format("%s (0x%02X), %d bytes", text_of(item_types, ty), ty, len))
        sub:add(f.item_type, payload:range(o, 1))
        sub:add(f.item_length, payload:range(o + 1, 1))
        if item_types[ty] == nil then
            clean = false
        end
        if len > 0 then
            local value = payload:range(o + 2, len)
            local text = decode_item(sub, ty, value, len, command)
            if text then
                info[#info + 1] = text
            end
        else
            local text = decode_item(sub, ty, range, 0, command)
            if text then
                info[#info + 1] = text
            end
        end
        o = o + 2 + len
    end
    if n - o == 1 then
        tree:add(f.trailing, payload:range(o, 1)):add_proto_expert_info(e.trailing)
    end
    return clean, info
end

local function ascii_number(range)
    local digits = range:string():match("^%s*(%d+)")
    return tonumber(digits or "") or 0
end

local function decode_survey(tree, payload)
    local n = payload:len()
    local o = 0
    local count = 0
    while n - o >= SURVEY_ENTRY_LEN do
        local entry = payload:range(o, SURVEY_ENTRY_LEN)
        local raw = entry:range(1, 32):raw()
        local nul = raw:find("\0", 1, true)
        local ssid = nul and raw:sub(1, nul - 1) or raw
        local sub = tree:add(f.survey_entry, entry)
        sub:set_text(string.format("Access point %d: %s", count + 1, ssid))
        sub:add(f.survey_flag, entry:range(0, 1))
        sub:add(f.survey_ssid, entry:range(1, 32), ssid)
        sub:add(f.survey_bssid, entry:range(33, 6))
        sub:add(f.survey_signal, entry:range(39, 3), ascii_number(entry:range(39, 3)))
        sub:add(f.survey_channel, entry:range(42, 3), ascii_number(entry:range(42, 3)))
        sub:add(f.survey_encryption, entry:range(45, 1))
        sub:add(f.survey_authentication, entry:range(46, 1))
        sub:add(f.survey_icon, entry:range(47, 1))
        sub:add(f.survey_wps, entry:range(48, 1)):set_text(
            string.format("WPS offered: %s", entry:range(48, 1):uint() == 0 and "No" or "Yes"))
        o = o + SURVEY_ENTRY_LEN
        count = count + 1
    end
    if o < n then
        tree:add(f.trailing, payload:range(o)):set_text(string.format("%d bytes after the last entry, ignored", n - o))
    end
    return count
end

local function looks_like_qrx(tvb)
    return tvb:len() >= HEADER_LEN and tvb:range(0, 8):string() == MAGIC
end

local function dissect(tvb, pinfo, root)
    pinfo.cols.protocol = "QRX"
    local total = tvb:len()
    local tree = root:add(qrx, tvb)
    if total < HEADER_LEN then
        tree:add_proto_expert_info(e.malformed, string.format("Datagram of %d bytes is shorter than the header", total))
        pinfo.cols.info = "Malformed: too short"
        return
    end
    local magic = tvb:range(0, 8)
    local magic_item = tree:add(f.magic, magic)
    if magic:string() ~= MAGIC then
        magic_item:add_proto_expert_info(e.malformed, "Wrong magic word")
        pinfo.cols.info = "Malformed: wrong magic word"
        return
    end
    local version = tree:add(f.version, tvb:range(8, 1))
    if tvb:range(8, 1):uint() ~= 2 then
        version:add_proto_expert_info(e.malformed, "Version is not 2")
    end
    tree:add(f.mac, tvb:range(9, 6))
    local command = tvb:range(15, 1):uint()
    local command_item = tree:add(f.command, tvb:range(15, 1))
    local declared = tvb:range(16, 2):uint()
    local length_item = tree:add(f.length, tvb:range(16, 2))

    local from_computer = pinfo.src_port == qrx.prefs.local_port and pinfo.dst_port ~= qrx.prefs.local_port
    local direction = from_computer and "request" or (command == 6 and "event" or "reply")
    tree:add(f.direction, direction):set_generated()
    local name = commands[command] or string.format("Command %d", command)
    if commands[command] == nil then
        command_item:add_proto_expert_info(e.unknown, "Unknown command")
    end
    local title = command == 6 and name or (name .. " " .. direction)
    local info = { title }
    tree:append_text(", " .. title)

    local available = total - HEADER_LEN
    if declared ~= available then
        length_item:add_proto_expert_info(e.malformed, string.format(
            "Payload length %d, but %d bytes follow the header", declared, available))
        info[#info + 1] = "[Malformed: length]"
    end
    if declared > available then
        declared = available
    elseif available > declared then
        tree:add(f.trailing, tvb:range(HEADER_LEN + declared))
    end
    if declared == 0 then
        pinfo.cols.info = table.concat(info, ", ")
        return
    end
    local payload = tvb:range(HEADER_LEN, declared)

    local plain
    if command == 0 then
        tree:add(f.payload, payload)
        plain = payload:tvb()
    else
        local password = qrx.prefs.password
        if password == "" and not qrx.prefs.blank_password then
            tree:add(f.enciphered, payload):add_proto_expert_info(e.enciphered,
                "Payload is enciphered: set the administrator password (qrx.password) to decode it")
            info[#info + 1] = "[enciphered]"
            pinfo.cols.info = table.concat(info, ", ")
            return
        end
        tree:add(f.enciphered, payload)
        plain = rc4(password, payload:tvb()):tvb("Deciphered payload")
    end

    local body = tree:add(qrx, plain:range(0, plain:len()), "Payload")
    body:set_text(command == 0 and "Payload" or "Deciphered payload")
    if command == 7 and direction == "reply" then
        local count = decode_survey(body, plain:range(0, plain:len()))
        info[#info + 1] = string.format("%d access points", count)
    else
        local clean, texts = decode_items(body, plain:range(0, plain:len()), command)
        if not clean and command ~= 0 then
            body:add_proto_expert_info(e.wrong_key)
        end
        for _, t in ipairs(texts) do
            info[#info + 1] = t
        end
    end
    pinfo.cols.info = table.concat(info, ", ")
end

function qrx.dissector(tvb, pinfo, root)
    local ok, err = pcall(dissect, tvb, pinfo, root)
    if not ok then
        local tree = root:add(qrx, tvb)
        tree:add_proto_expert_info(e.malformed, "Undecodable datagram: " .. tostring(err))
        pinfo.cols.info = "Malformed QRX datagram"
    end
    return tvb:len()
end

-- Datagrams to or from the login port a device names in its login reply are found by their magic.
local function heuristic(tvb, pinfo, root)
    if not looks_like_qrx(tvb) then
        return false
    end
    qrx.dissector(tvb, pinfo, root)
    return true
end

local udp_port = DissectorTable.get("udp.port")
udp_port:add(DEVICE_PORT, qrx)
udp_port:add(LOCAL_PORT, qrx)
qrx:register_heuristic("udp", heuristic)

local registered = { DEVICE_PORT, LOCAL_PORT }
function qrx.init()
    local wanted = { qrx.prefs.device_port, qrx.prefs.local_port }
    if wanted[1] ~= registered[1] or wanted[2] ~= registered[2] then
        for _, p in ipairs(registered) do
            udp_port:remove(p, qrx)
        end
        for _, p in ipairs(wanted) do
            udp_port:add(p, qrx)
        end
        registered = wanted
    end
end
