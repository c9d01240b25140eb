{$mode delphi}
program Exceptions;
uses SysUtils;
var log: String; i: Integer;

procedure Step(n: Integer);
begin
  try
    log := log + 'a';
    if n > 1 then Exit;
    log := log + 'b';
  finally
    log := log + 'f';
  end;
end;

begin
  log := '';
  Step(1); Step(2);
  WriteLn(log);
  for i := 1 to 3 do
  begin
    try
      if i = 2 then Break;
      Write('body ', i, ' ');
    finally
      Write('finally ', i, ' ');
    end;
  end;
  WriteLn;
  try
    try
      raise Exception.Create('boom');
    finally
      WriteLn('cleanup');
    end;
  except
    WriteLn('caught');
  end;
end.
