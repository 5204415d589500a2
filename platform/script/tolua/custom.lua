-- Generator plug-in for tolua++ 1.0.93, loaded with -L before the package is read.
--
-- * `LUA_FUNCTION` arguments become registry references (int) taken after every check has passed;
--   nil is refused.
-- * Integer parameters and variables are converted through 64 bits (host_tointeger), so large,
--   negative or NaN numbers never reach an out-of-range float-to-integer conversion.
-- * Out-parameters with a pointer default (`bool* ok = NULL`) start from zero instead of the pointer.
-- * An argument taken by value or reference refuses a value whose object is gone (its pointer is
--   null) the way it refuses nil, instead of reading through the null pointer.
-- * Array positions skip lua_State* arguments the way the declarations do.
-- * Pointers are pushed with host_pushusertype (typed), which marks engine objects as reached by a
--   script; a reference result of a method with host_pushmember, so the value goes with its object.
-- * A delete binding gives back only a value made by new or new_local (host_delete), once.
-- * The invalid-self error names the function by its published name.
-- * The generated header includes what it uses.
-- * `$usertype NAME` registers a type name that has no class of its own. Type names are registered
--   in the order of these lines, then the remaining ones in name order; the classes they name are
--   registered in the same order.
-- * `$register NAME` calls NAME(tolua_S) at the end of the global module, before the base lists are
--   completed (constants kept in a table, bases of type names that have no class).
-- * Base lists are completed after the last class, so a class registered before its base still
--   passes the argument checks of all its bases.
-- * A type this package copies by value but that has no collector yet (a type name of another
--   binding, or one without a class) gets the package's collector on its plain and const names,
--   so every copy is freed the way it was made (with new) rather than by tolua++'s free().
-- * `-E depfile=PATH -E deptarget=OUT -E srcdir=DIR` writes the files the package read (relative
--   names taken from DIR), for the build's dependency tracking.

local kFunctionType = 'LUA_FUNCTION'

local function strip_const(t)
    return (string.gsub(t or '', '^%s*const%s+', ''))
end

local function is_function_type(t)
    return strip_const(t) == kFunctionType
end

-- True for number types that hold integers (char, short, int, long, unsigned..., enumerations).
local function is_integer_type(t)
    local nc = strip_const(t)
    if isenum(nc) then
        return true
    end
    if isbasic(nc) ~= 'number' then
        return false
    end
    local _, resolved = applytypedef('', nc)
    return resolved ~= 'float' and resolved ~= 'double' and resolved ~= 'lua_Number'
end

-- Files opened while reading the package ($pfile, $cfile, ...), for the dependency file.
local read_files = {}
if flags and flags.f then
    table.insert(read_files, flags.f)
end
local base_openfile = openfile
openfile = function(name, mode)
    if mode == nil or string.find(mode, 'r') then
        table.insert(read_files, name)
    end
    return base_openfile(name, mode)
end

local function write_depfile()
    local path = _extra_parameters and _extra_parameters.depfile
    local target = _extra_parameters and _extra_parameters.deptarget
    if not path or path == true or not target or target == true then
        return
    end
    local f = io.open(path, 'w')
    if not f then
        return
    end
    local dir = _extra_parameters.srcdir
    local function esc(name)
        return (string.gsub(name, '([ #])', '\\%1'))
    end
    f:write(esc(target), ':')
    for _, name in ipairs(read_files) do
        if dir and dir ~= true and string.sub(name, 1, 1) ~= '/' then
            name = dir .. '/' .. name
        end
        f:write(' \\\n  ', esc(name))
    end
    f:write('\n')
    f:close()
end

-- Typed pushes: `tolua_pushusertype(tolua_S,(void*)EXPR,` becomes `host_pushusertype(tolua_S,EXPR,`.
do
    local base_output = output
    local cast = '^%(tolua_S,%(void%*%)'
    output = function(...)
        local args = arg
        for i = 1, args.n do
            if type(args[i]) == 'string' then
                args[i] = (string.gsub(args[i], 'tolua_pushusertype%(tolua_S,%(void%*%)', 'host_pushusertype(tolua_S,'))
                -- a reference result of a method points into its object
                args[i] = (string.gsub(args[i], 'host_pushusertype%(tolua_S,&tolua_ret,', 'host_pushmember(tolua_S,self,&tolua_ret,'))
                -- the invalid-self text names the function as scripts call it (operators, renames)
                if host_function_lname then
                    args[i] = (string.gsub(args[i], "invalid 'self' in function '[^']*'", function()
                        return "invalid 'self' in function '" .. host_function_lname .. "'"
                    end))
                end
                -- delete gives back only what the script made; what new makes is marked so
                args[i] = (string.gsub(args[i], 'Mtolua_delete%(self%);', function()
                    if host_in_delete then
                        return 'host_delete(tolua_S,self);'
                    end
                end))

                -- the function name may come as an argument of its own
                local nxt = args[i + 1]
                if args[i] == 'tolua_pushusertype' and type(nxt) == 'string' and string.find(nxt, cast) then
                    args[i] = 'host_pushusertype'
                    nxt = (string.gsub(nxt, cast, '(tolua_S,'))
                    args[i + 1] = nxt
                    if string.find(nxt, '^%(tolua_S,&tolua_ret,') then
                        args[i] = 'host_pushmember'
                        args[i + 1] = (string.gsub(nxt, '^%(tolua_S,', '(tolua_S,self,'))
                    end
                end
            end
        end
        local line = ''
        for i = 1, args.n do
            line = line .. tostring(args[i])
        end
        if string.find(line, 'Mtolua_new', 1, true) then
            host_mark_next_push = true
        elseif host_mark_next_push and string.find(line, 'host_pushusertype(tolua_S,tolua_ret,', 1, true) then
            host_mark_next_push = false
            args[args.n] = tostring(args[args.n]) .. ' host_mark_made(tolua_S);'
        end
        return base_output(unpack(args, 1, args.n))
    end
end

-- The body of a delete binding is being written (see the output filter above).
host_in_delete = false
host_function_lname = nil
host_mark_next_push = false
local base_function_supcode = classFunction.supcode
function classFunction:supcode(...)
    host_in_delete = (self.name == 'delete')
    host_function_lname = self.lname
    local ok, err = pcall(base_function_supcode, self, unpack(arg, 1, arg.n))
    host_in_delete = false
    host_function_lname = nil
    host_mark_next_push = false
    if not ok then
        error(err, 0)
    end
end

-- `$usertype NAME` lines: names registered with tolua_usertype and nothing else.
local extra_types = {}
-- `$register NAME` lines: functions of the lua_State called at the end of the global module.
local extra_registrations = {}
function preprocess_hook(p)
    p.code = string.gsub(p.code .. '\n', '\n[ \t]*%$usertype[ \t]+([%w_:<>,]+)[^\n]*', function(name)
        table.insert(extra_types, name)
        return '\n'
    end)
    p.code = string.gsub(p.code, '\n[ \t]*%$register[ \t]+([%w_:]+)[^\n]*', function(name)
        table.insert(extra_registrations, name)
        return '\n'
    end)
end

-- tolua_reg_types walks _usertype with foreach: give it the declared order, then add the collectors.
local base_foreach = foreach
foreach = function(t, f)
    if t ~= _usertype then
        return base_foreach(t, f)
    end
    local done = {}
    for _, name in ipairs(extra_types) do
        if t[name] and not done[name] then
            done[name] = true
            f(name, t[name])
        end
    end
    local rest = {}
    for name in pairs(t) do
        if not done[name] then
            table.insert(rest, name)
        end
    end
    table.sort(rest)
    for _, name in ipairs(rest) do
        f(name, t[name])
    end
    local copied = {}
    for name in pairs(_collect) do
        table.insert(copied, name)
    end
    table.sort(copied)
    for _, name in ipairs(copied) do
        output(' host_ensure_collector(tolua_S,"' .. name .. '",' .. _collect[name] .. ');')
    end
end

function pre_output_hook(p)
    for _, name in ipairs(extra_types) do
        _usertype[name] = name
    end
    output('#include "scene2d/ToluaHost.h"\n')
end

function post_output_hook(p)
    write_depfile()
end

-- Argument checks ------------------------------------------------------------------------------

local base_outchecktype = classDeclaration.outchecktype
function classDeclaration:outchecktype(narg)
    if is_function_type(self.type) and self.dim == '' then
        local def = 0
        if self.def ~= '' then
            def = 1
        end
        return '!host_isfunction(tolua_S,' .. narg .. ',"' .. kFunctionType .. '",' .. def .. ',&tolua_err)'
    end
    -- A value or reference argument refuses a script value whose object is gone, as it refuses nil.
    return (string.gsub(base_outchecktype(self, narg), 'tolua_isvaluenil%(', 'host_isvaluenil('))
end

-- Declarations ---------------------------------------------------------------------------------

local function is_null_default(d)
    return d == 'NULL' or d == '0' or d == 'nullptr' or d == '0L'
end

local base_builddeclaration = classDeclaration.builddeclaration
function classDeclaration:builddeclaration(narg, cplusplus)
    self._host_narg = narg
    if is_function_type(self.type) and self.dim == '' then
        -- The reference is taken in getarray, after the self check, so a failed call leaks none.
        return '  int ' .. self.name .. ' = 0;\n'
    end
    local saved_def = self.def
    if self.ret ~= '' and is_null_default(self.def) then
        if isbasic(self.type) == 'boolean' then
            self.def = 'false'
        else
            self.def = '0'
        end
    end
    local line = base_builddeclaration(self, narg, cplusplus)
    self.def = saved_def
    if self.dim == '' and is_integer_type(self.type) then
        line = string.gsub(line, 'tolua_tonumber%(', 'host_tointeger(')
    end
    return line
end

local base_getarray = classDeclaration.getarray
function classDeclaration:getarray(narg)
    narg = self._host_narg or narg
    if is_function_type(self.type) and self.dim == '' then
        local def = 0
        if self.def ~= '' then
            def = self.def
        end
        output('  ' .. self.name .. ' = host_ref_function(tolua_S,' .. narg .. ',' .. def .. ');')
        return
    end
    return base_getarray(self, narg)
end

local base_setarray = classDeclaration.setarray
function classDeclaration:setarray(narg)
    return base_setarray(self, self._host_narg or narg)
end

-- Variables: integer members assigned through 64 bits -----------------------------------------

local base_variable_supcode = classVariable.supcode
function classVariable:supcode()
    if self.dim ~= '' or not is_integer_type(self.type) then
        return base_variable_supcode(self)
    end
    local base_output = output
    -- (the generator's loader gives every vararg function an `arg` table)
    output = function(...)
        local args = arg
        for i = 1, args.n do
            if args[i] == 'tolua_tonumber' then
                args[i] = 'host_tointeger'
            end
        end
        return base_output(unpack(args, 1, args.n))
    end
    local ok, err = pcall(base_variable_supcode, self)
    output = base_output
    if not ok then
        error(err, 0)
    end
end

-- Open function: classes may be registered before their bases, so the base lists that argument
-- checks use are completed once every class is in (host_complete_supers).

-- The type name of a top-level class, or of the first class in a top-level namespace.
local function class_type(item)
    if item.classtype == 'class' then
        return item.type
    end
    if item.classtype == 'namespace' then
        local j = 1
        while item[j] do
            if item[j].classtype == 'class' then
                return item[j].type
            end
            j = j + 1
        end
    end
    return nil
end

-- Classes named by `$usertype` lines are registered in the order of those lines; every other
-- item (functions, enumerations, unlisted classes) keeps its place in the package.
local function registration_order(pkg)
    local rank = {}
    for k, name in ipairs(extra_types) do
        if rank[name] == nil then
            rank[name] = k
        end
    end
    local items, slots, classes = {}, {}, {}
    local i = 1
    while pkg[i] do
        items[i] = pkg[i]
        local t = class_type(pkg[i])
        if t and rank[t] then
            table.insert(slots, i)
            table.insert(classes, { item = pkg[i], rank = rank[t], pos = i })
        end
        i = i + 1
    end
    table.sort(classes, function(a, b)
        if a.rank ~= b.rank then
            return a.rank < b.rank
        end
        return a.pos < b.pos
    end)
    for k, slot in ipairs(slots) do
        items[slot] = classes[k].item
    end
    return items
end

function classPackage:register(pre)
    pre = pre or ''
    push(self)
    output(pre .. '/* Open function */')
    output(pre .. 'TOLUA_API int tolua_' .. self.name .. '_open (lua_State* tolua_S)')
    output(pre .. '{')
    output(pre .. ' tolua_open(tolua_S);')
    output(pre .. ' tolua_reg_types(tolua_S);')
    output(pre .. ' tolua_module(tolua_S,NULL,', self:hasvar(), ');')
    output(pre .. ' tolua_beginmodule(tolua_S,NULL);')
    for _, item in ipairs(registration_order(self)) do
        item:register(pre .. '  ')
    end
    for _, name in ipairs(extra_registrations) do
        output(pre .. '  ' .. name .. '(tolua_S);')
    end
    output(pre .. ' tolua_endmodule(tolua_S);')
    output(pre .. ' host_complete_supers(tolua_S);')
    output(pre .. ' return 1;')
    output(pre .. '}')
    output('\n\n')
    output('#if defined(LUA_VERSION_NUM) && LUA_VERSION_NUM >= 501\n')
    output(pre .. 'TOLUA_API int luaopen_' .. self.name .. ' (lua_State* tolua_S) {')
    output(pre .. ' return tolua_' .. self.name .. '_open(tolua_S);')
    output(pre .. '};')
    output('#endif\n\n')
    pop()
end

-- Header ---------------------------------------------------------------------------------------

function classPackage:header()
    output('/*\n')
    output('** Lua binding: ' .. self.name .. '\n')
    output('** Generated automatically by ' .. TOLUA_VERSION .. '.\n')
    output('*/\n\n')
    output('#pragma once\n')
    output('#include "tolua++.h"\n\n')
    output('TOLUA_API int tolua_' .. self.name .. '_open (lua_State* tolua_S);\n')
    output('TOLUA_API int luaopen_' .. self.name .. ' (lua_State* tolua_S);\n')
end
